/*
 * Runs the standing bow's start, turns a left archer that still faces left, and replaces that
 * bow's use of list entry 0 with the inherited free-finger search.
 */
#include "game/archery/player2.h"

#include "game/archery/bowFields.h"

#include "game/flow/mainMenu.h"
#include "game/player/movement.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(player2)

void player2::reflect(qf::TypeBuilder<player2>& t) {
    reflectStanding(t);
    QF_FIELDS(t, left);
}

void player2::start() {
    bowsriptStatic::start();
    // The left archer faces right, towards the other.
    if (left && movement && movement->faceleft) movement->Flip();
}

void player2::selectFinger() {
    followFreeFinger();
}

}  // namespace game
