#include "game/levels/enemySpawner.h"

#include "game/enemies/disable.h"
#include "game/enemies/enemyHealth.h"
#include "game/enemies/enemyScript.h"
#include "game/player/health.h"
#include "game/player/playerManeger.h"
#include "platform/Engine.h"

namespace game {

qf::Object* enemySpawner::livePlayer() {
    if (!player) {
        if (!managerLooked) {
            manager = engine().findObjectOfType<playerManeger>();
            managerLooked = true;
        }
        if (manager && manager->ply) player = manager->ply.get();
    }
    qf::Object* p = player.get();
    if (p && seenPlayer.wasSet() && seenPlayer.get() != p) pointCopiesAt(p);  // a respawned archer
    if (p) seenPlayer = p;
    return p;
}

void enemySpawner::clearHolders() {
    // Copies that were killed and removed need nothing more; a ledge left under nobody goes with them.
    std::erase_if(copies, [this](const Copy& c) {
        if (c.body) return false;
        if (qf::Object* h = c.holder.get(); h && !h->isRemoved()) engine().destroy(*h);
        return true;
    });
}

void enemySpawner::pointCopiesAt(qf::Object* plyer) {
    clearHolders();
    for (const Copy& c : copies) {
        if (enemyScript* a = c.archer.get()) a->player = plyer;
        if (disable* d = c.switcher.get()) d->player = plyer;
    }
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
    // Found once here, so that a respawn costs no search.
    Copy watch;
    watch.archer = copy.getComponentInChildren<enemyScript>(true);
    disable* d = copy.getComponent<disable>();
    if (!d) d = copy.getComponentInChildren<disable>(true);
    if (!d && copy.parent()) d = copy.parent()->getComponent<disable>();
    watch.switcher = d;
    if (eh) {
        watch.body = &eh->object();
        if (&eh->object() != &copy) watch.holder = &copy;
    }
    copies.push_back(watch);
    copy.setActive(true);
    return &copy;
}

}  // namespace game
