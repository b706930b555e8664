/*
 * Turns a trigger entry into one blow of kDamage, provided the wielder is attacking and its hurt
 * flag is up.
 */
#include "game/enemies/wepon.h"

#include "game/enemies/enemyMovement.h"
#include "game/player/health.h"
#include "platform/Physics.h"

namespace game {

QF_REGISTER(wepon)

void wepon::reflect(qf::TypeBuilder<wepon>& t) {
    QF_FIELDS(t, enemyMovement, struck, struckWindow);
}

void wepon::onTriggerEnter(const qf::Contact& c) {
    qf::Object* p = playerIn(c);
    if (!p || !enemyMovement) return;
    if (enemyMovement->state != stateType::attack || !enemyMovement->hurt) return;
    // The same player can be struck again once strikeWindows() returns a different number.
    if (struck == p && struckWindow == enemyMovement->strikeWindows()) return;
    struck = p;
    struckWindow = enemyMovement->strikeWindows();
    if (auto* h = p->getComponent<health>()) h->reduceHealth(kDamage);
}

}  // namespace game
