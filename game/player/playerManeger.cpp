/*
 * Spawns the archer and connects each new copy to the scene's camera, joystick, menu and
 * slow-motion skill. `start` loads the lives and the bow skin and spawns the first one; after a
 * death, `health` calls `spond` again through the `playermanage` reference set here. The button
 * methods pass their input on to the current copy's components and do nothing if a component is
 * missing.
 */
#include "game/player/playerManeger.h"

#include "platform/Registry.h"

#include <string>

#include "game/archery/bowScript.h"
#include "game/flow/mainMenu.h"
#include "game/player/TimeManeger.h"
#include "game/player/health.h"
#include "game/player/movement.h"
#include "game/player/shild.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/FollowCamera.h"
#include "platform/Joystick.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(playerManeger)

void playerManeger::reflect(qf::TypeBuilder<playerManeger>& t) {
    QF_FIELDS(t, numOfPlayers, player, spondPosition, timeManeger, mainMenu, joystick, virtualCamera,
              plyMovement, plybowScript, text, ply, shild, arrows, index);
    QF_OP(t, spond);
    QF_OP(t, jumpBtnActive);
    QF_OP(t, changePointShow);
    QF_OP(t, openShild);
    QF_OP(t, setArrow);
}

void playerManeger::start() {
    qf::Prefs& prefs = engine().prefs();
    index = prefs.getInt("bowskin", 0);
    numOfPlayers = prefs.getInt("life", 3);
    spond();
}

namespace {
// The template's component, on its root or below it.
template <class T>
T* part(qf::Object& o) {
    return o.getComponentInChildren<T>(true);
}
}  // namespace

void playerManeger::spond() {
    // The counter includes the player about to appear; the last call shows "x0".
    if (text) text->setText("x" + std::to_string(numOfPlayers));
    // With 3 lives the first three calls spawn an archer and the fourth ends the game.
    if (numOfPlayers <= 0) {
        if (mainMenu) mainMenu->losegame();
        return;
    }
    // Checked before the count goes down, so a missing template costs no life.
    if (!player) return;
    --numOfPlayers;

    // Read at each spawn, so a checkpoint that has moved gives its present place; before any
    // checkpoint, this object's own position serves.
    qf::Vec3 at = spondPosition ? spondPosition->position() : object().position();
    qf::Object& copy = engine().instantiate(*player, at, 0);
    ply = &copy;

    if (auto* h = part<health>(copy)) h->playermanage = this;
    if (virtualCamera) virtualCamera->setFollow(&copy);

    if (auto* bow = part<bowScript>(copy)) {
        bow->timeManeger = timeManeger;
        qf::Camera* main = engine().findObjectOfType<qf::Camera>();
        bow->cam = main ? &main->object() : nullptr;
        bow->menu = mainMenu;
        bow->index = index;
        plybowScript = bow;
        bow->playerManeger = this;
    } else {
        // Cleared so that the buttons do not reach the previous archer, whom `health` destroys
        // only after this call returns.
        plybowScript = nullptr;
    }
    if (auto* legs = part<movement>(copy)) {
        legs->joystick = joystick;
        plyMovement = legs;
    } else {
        plyMovement = nullptr;
    }
    shild = part<game::shild>(copy);
}

// Only raises the flag; `movement` acts on it in its own `update`.
void playerManeger::jumpBtnActive() {
    if (plyMovement && !plyMovement->jumpBtn) plyMovement->jumpBtn = true;
}

void playerManeger::changePointShow() {
    if (plybowScript) plybowScript->changePointShow();
}

void playerManeger::openShild() {
    if (shild) shild->openShild();
}

void playerManeger::setArrow(int i, int slotnum) {
    // Kept here as well as on the bow, so the next spawned archer starts with the same choice.
    index = i;
    if (plybowScript) plybowScript->index = i;
    // A slot number outside the markers hides them all.
    for (size_t k = 0; k < arrows.size(); ++k)
        if (arrows[k]) arrows[k]->setActive(int(k) == slotnum);
}

}  // namespace game
