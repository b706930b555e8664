/*
 * Creates the one score on first access; later calls need just an atomic load and skip the lock.
 */
#include "game/progress/score.h"

namespace game {

score& score::Instance() {
    score* s = instance.load(std::memory_order_acquire);
    if (!s) {
        std::lock_guard<std::mutex> lock(padlock);
        // Looks again under the lock: another thread may have created it meanwhile.
        s = instance.load(std::memory_order_relaxed);
        if (!s) {
            owned.reset(new score());
            s = owned.get();
            instance.store(s, std::memory_order_release);
        }
    }
    return *s;
}

void score::resetForTests() {
    std::lock_guard<std::mutex> lock(padlock);
    instance.store(nullptr, std::memory_order_release);
    owned.reset();
    scor = 0;
}

}  // namespace game
