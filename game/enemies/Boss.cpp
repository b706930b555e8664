/*
 * Drives a boss's bar, facing and win from its health and the player's position. `start` finds the
 * player manager and the menu and sets the bar's maximum, and `update` then copies the hit points
 * every frame. Death starts the delayed win, while trigger contacts decide the turns.
 */
#include "game/enemies/Boss.h"

#include "game/enemies/enemyMovement.h"
#include "game/flow/mainMenu.h"
#include "game/player/health.h"
#include "game/player/playerManeger.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(Boss)

void Boss::reflect(qf::TypeBuilder<Boss>& t) {
    QF_FIELDS(t, playerManeger, body, enemyMovement, health, slider, mainMenu, setwin);
}

void Boss::start() {
    playerManeger = engine().findObjectOfType<game::playerManeger>();
    if (slider && health) slider->setMaxValue(health->maxHealthAmount);
    mainMenu = engine().findObjectOfType<game::mainMenu>();
}

void Boss::update() {
    if (!health) return;
    if (slider) slider->setValue(health->healthAmount);
    if (health->dead && !setwin) {
        // Set before the routine starts, so later frames that still find `dead` true do not start
        // a second one.
        setwin = true;
        startRoutine(win());
    }
}

qf::Routine Boss::win() {
    co_await qf::seconds(kWinDelay);
    if (mainMenu) mainMenu->winLevel();
}

void Boss::onTriggerStay(const qf::Contact& c) {
    if (!playerIn(c) || isDead(health) || !enemyMovement) return;
    qf::Object* ply = currentPlayer(playerManeger);
    if (!ply) return;
    float p = ply->position().x, b = body ? body->position().x : position().x;
    // With the player at x 5 and the boss at 3 facing left, it turns; at equal x neither test
    // holds and the facing stays.
    if ((p > b && enemyMovement->faceleft) || (p < b && !enemyMovement->faceleft)) enemyMovement->Flip();
}

}  // namespace game
