#include "game/flow/shotHint.h"

#include "game/player/health.h"
#include "platform/Engine.h"

namespace game {

QF_REGISTER(shotHint)

void shotHint::reflect(qf::TypeBuilder<shotHint>& t) {
    QF_FIELDS(t, hint, targets, done);
}

void shotHint::update() {
    if (done) return;
    for (auto& t : targets) {
        // A target struck loses hit points; one removed after its death was struck too.
        health* h = t.get();
        if (t.isGone() || (h && h->started() && (h->dead || h->healthAmount < h->maxHealthAmount))) {
            done = true;
            if (hint) hint->setActive(false);
            return;
        }
    }
}

}  // namespace game
