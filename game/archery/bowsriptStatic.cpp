#include "game/archery/bowsriptStatic.h"

#include "game/archery/bowFields.h"

#include "game/audio/audioManage.h"
#include "game/flow/mainMenu.h"
#include "game/player/movement.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(bowsriptStatic)

void bowsriptStatic::reflect(qf::TypeBuilder<bowsriptStatic>& t) {
    reflectStanding(t);
}

void bowsriptStatic::start() {
    bowBase::start();
    audioManage = audioManage::Instance();
}

void bowsriptStatic::play(const char* cue) {
    if (audioManage) audioManage->play(cue);
}

void bowsriptStatic::update() {
    if (deed) {
        if (arr) engine().destroy(*arr);
        // A draw cut short by death leaves no dots behind.
        for (auto& p : points)
            if (p) {
                clearPoints();
                break;
            }
        return;
    }
    if (menu && menu->isPause) return;
    measureHand();
    if (engine().hasInput() && engine().input().touchCount() > 0) selectFinger();
}

void bowsriptStatic::selectFinger() {
    // Only the first finger of the list aims; the others are never looked at.
    touch = engine().input().getTouch(0);
    if (touch.phase == qf::TouchPhase::Began) check = true;
    if (!check) return;
    if (touch.phase != qf::TouchPhase::Began && qf::touchBeganOnButton(engine(), touch.fingerId)) return;
    follow(touch);
}

}  // namespace game
