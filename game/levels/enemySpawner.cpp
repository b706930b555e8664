#include "game/levels/enemySpawner.h"

#include "game/enemies/enemyHealth.h"
#include "game/player/health.h"
#include "game/player/playerManeger.h"
#include "platform/Engine.h"

namespace game {

qf::Object* enemySpawner::livePlayer() {
    if (player) return player.get();
    if (!managerLooked) {
        manager = engine().findObjectOfType<playerManeger>();
        managerLooked = true;
    }
    if (manager && manager->ply) player = manager->ply.get();
    return player.get();
}

qf::Object* enemySpawner::spawn(qf::Vec3 at, float h) {
    if (!enemy) return nullptr;
    qf::Object& copy = engine().instantiate(*enemy, at, 0);
    auto* eh = copy.getComponent<enemyHealth>();
    if (!eh) eh = copy.getComponentInChildren<enemyHealth>(true);
    if (eh) claim(*eh);
    if (eh && h >= 0) {
        eh->h = h;
        // The archer's hit points follow the bar value, so a stronger level takes more arrows.
        if (auto* hp = eh->getComponent<health>()) {
            hp->maxHealthAmount = h;
            hp->healthAmount = h;
        }
    }
    copy.setActive(true);
    return &copy;
}

}  // namespace game
