#include "game/flow/shotHint.h"

#include "platform/Registry.h"

#include "game/flow/mainMenu.h"
#include "game/player/health.h"
#include "platform/Engine.h"

namespace game {

QF_REGISTER(shotHint)

void shotHint::reflect(qf::TypeBuilder<shotHint>& t) {
    QF_FIELDS(t, hint, targets, menu, done);
}

void shotHint::update() {
    if (done) return;
    for (auto& t : targets) {
        // A target struck loses hit points; one removed after its death was struck too.
        health* h = t.get();
        bool gone = !h && t.wasSet();  // isGone() without a second look-up
        if (gone || (h && h->started() && (h->dead || h->healthAmount < h->maxHealthAmount))) {
            done = true;
            if (hint) hint->setActive(false);
            return;
        }
    }
    // Not over a panel: it would show through the dim above the panel's frame.
    if (hint && menu) {
        bool panel = menu->isPause || (menu->endpanel && menu->endpanel->activeSelf());
        if (hint->activeSelf() == panel) hint->setActive(!panel);
    }
}

}  // namespace game
