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
    qf::Input& in = engine().input();
    bool free = true;
    for (int i = 0, n = in.touchCount(); i < n; ++i) {
        touch = in.getTouch(i);
        if (touch.phase == qf::TouchPhase::Began) check = true;
        free = free && check;
        if (!free || !onMyHalf(touch.rawPosition.x)) continue;
        if (touch.phase != qf::TouchPhase::Began && qf::touchBeganOnButton(engine(), touch.fingerId))
            continue;
        follow(touch);
        free = false;
    }
}

}  // namespace game
