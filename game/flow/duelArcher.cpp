#include "game/flow/duelArcher.h"

#include "game/archery/player2.h"
#include "game/player/health.h"
#include "game/progress/skinGame.h"
#include "platform/Object.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace game {

QF_REGISTER(duelArcher)

void duelArcher::reflect(qf::TypeBuilder<duelArcher>& t) {
    QF_FIELDS(t, bow, health, layer, outfit, dressed);
    QF_OP(t, stopBow);
}

bool duelArcher::fallen() const {
    return health && health->dead;
}

void duelArcher::stopBow() {
    if (bow) bow->deed = true;
}

void duelArcher::awake() {
    // Before the first physics step, so the body joins the world on its own layer.
    if (layer.empty()) return;
    for (qf::Collider* c : object().getComponentsInChildren<qf::Collider>(true)) c->layer = layer;
}

void duelArcher::update() {
    if (!dressed) {
        // After the parts have put on the worn skin at their start.
        dressed = true;
        if (outfit >= 0)
            for (skinGame* s : object().getComponentsInChildren<skinGame>(true))
                if (s->type == "outfit") s->setIndex(outfit);
    }
    if (fallen()) stopBow();
}

}  // namespace game
