/*
 * Creates one balance object on demand and writes the balance to its store after each addition or
 * removal. Instance uses double-checked locking, so calls after the first normally skip the mutex.
 */
#include "game/progress/coin.h"

#include "platform/Math.h"

#include "game/progress/prefKeys.h"
#include "platform/Prefs.h"

namespace game {

coin::coin(qf::Prefs& prefs) : store(&prefs) {
    coins = prefs.getInt(prefKeys::coins.key, prefKeys::coins.fallback);
}

coin& coin::Instance(qf::Prefs& prefs) {
    coin* c = instance.load(std::memory_order_acquire);
    if (!c) {
        std::lock_guard<std::mutex> lock(padlock);
        // Checked again under the lock, as another thread may have created the instance meanwhile.
        c = instance.load(std::memory_order_relaxed);
        if (!c) {
            owned.reset(new coin(prefs));
            c = owned.get();
            // Published after construction, so a thread that sees the pointer also sees the loaded
            // balance.
            instance.store(c, std::memory_order_release);
        }
    }
    if (c->store.load(std::memory_order_relaxed) != &prefs) c->store.store(&prefs);
    return *c;
}

void coin::addCoins(int co) {
    coins = qf::addSaturated(coins, co);
    save();
}

void coin::removeCoin(int co) {
    coins = qf::subSaturated(coins, co);
    save();
}

void coin::save() {
    store.load()->setInt(prefKeys::coins.key, coins);
}

void coin::resetForTests() {
    std::lock_guard<std::mutex> lock(padlock);
    instance.store(nullptr, std::memory_order_release);
    owned.reset();
    coins = 0;
}

}  // namespace game
