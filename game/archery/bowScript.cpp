#include "game/archery/bowScript.h"

#include "game/archery/bowFields.h"

#include <cmath>
#include <string>

#include "game/archery/arrow.h"
#include "game/archery/touchCodec.h"
#include "game/flow/hudScale.h"
#include "game/flow/mainMenu.h"
#include "game/player/TimeManeger.h"
#include "game/player/health.h"
#include "game/player/movement.h"
#include "game/player/playerManeger.h"
#include "game/progress/colletion.h"
#include "game/progress/skinGame.h"
#include "platform/Camera.h"
#include "platform/DrawPose.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(bowScript)

void bowScript::reflect(qf::TypeBuilder<bowScript>& t) {
    reflectShared(t);
    QF_FIELDS(t, movement, health, head, slider, powerTime, timeManeger, menu, playerManeger, index,
              showpoint, type, firstPlayerPosy);
    QF_OP(t, changePointShow);
    QF_OP(t, Setarrow);
}

namespace {

// Turns an object so that it looks turned by `degrees` on screen, also under a mirrored parent (whose
// mirroring turns every rotation below it the other way).
void setScreenRotation(qf::Object& o, float degrees) {
    bool mirrored = o.parent() && o.parent()->worldMatrix().determinant() < 0;
    o.setRotation(mirrored ? -degrees : degrees);
}

}  // namespace

// One look-up of each handle, not one per use.
bool bowScript::dead() const {
    const game::health* h = health.get();
    return h && h->dead;
}
bool bowScript::paused() const {
    const mainMenu* m = menu.get();
    return m && m->isPause;
}
bool bowScript::faceleft() const {
    return movement ? movement->faceleft : true;
}

void bowScript::start() {
    uiScale_ = hudScale::stored(engine());
    bowBase::start();
    if (player) firstPlayerPosy = player->position().y;
    if (slider) slider->setMaxValue(powerTime);
}

void bowScript::update() {
    bool wasDead = dead();
    if (TimeManeger* t = timeManeger.get()) t->deed = wasDead;
    // Only a finger's draw runs code (a nocked arrow's hooks) that could change whether the archer is dead.
    bool drew = false;
    if (!paused() && !wasDead) {
        measureHand();
        if (qf::Object* p = player.get()) {
            float y = p->position().y;
            bowY += y - firstPlayerPosy;
            firstPlayerPosy = y;
        }
        if (engine().hasInput() && engine().input().touchCount() > 0) {
            followFreeFinger();
            drew = true;
        }
    }
    if (drew ? dead() : wasDead) {
        if (arr) engine().destroy(*arr);
        // A draw cut short by death leaves no dots behind.
        for (auto& p : points)
            if (p) {
                clearPoints();
                break;
            }
    }
}

void bowScript::afterPrepare() {
    if (!head) return;
    bool turn =
        faceleft() ? (ang > -90 && ang < 90) : ((ang >= 90 && ang <= 180) || (ang >= -180 && ang <= -90));
    if (turn) setScreenRotation(*head, ang - 90);
}

void bowScript::onNocked(qf::Object& a) {
    int equipped = engine().prefs().getInt(type, 0);
    if (index != equipped) {
        if (Setarrow()) {
            // A slot arrow has its type at once and is never charged.
            if (auto* skin = a.getComponent<skinGame>()) skin->setIndex(index);
            if (auto* ar = a.getComponent<game::arrow>()) ar->index = index;
            return;
        }
        index = equipped;
        if (playerManeger) playerManeger->setArrow(equipped, 0);
    }
    startRoutine(powerup(a));
}

bool bowScript::Setarrow() {
    if (index == 0) return true;
    std::string key = "arrow00" + std::to_string(index);
    qf::Prefs& prefs = engine().prefs();
    if (colletion::getSkill(prefs, key) <= 0) return false;
    colletion::removeSkill(prefs, key);
    return true;
}

void bowScript::showSlider(bool on, float value) {
    if (!slider) return;
    slider->object().setActive(on);
    slider->setValue(value);
}

qf::Routine bowScript::powerup(qf::Object& newArrow) {
    // The arrow may be removed while charging (the archer dies): keep a weak reference.
    qf::Ref<qf::Object> held = newArrow;
    auto dress = [&](int type) {
        if (auto* skin = held->getComponent<skinGame>()) skin->setIndex(type);
        if (auto* ar = held->getComponent<game::arrow>()) ar->index = type;
    };
    auto loosed = [&] {
        auto* ar = held ? held->getComponent<game::arrow>() : nullptr;
        return !held || (ar && ar->shoot);
    };
    float c = 0;
    dress(0);
    if (index != 0) showSlider(true, 0);
    while (c < powerTime) {
        float step = engine().time().deltaTime;
        c += step;
        if (index != 0 && slider) slider->setValue(c);
        if (loosed()) break;
        co_await qf::seconds(step);
    }
    if (loosed()) co_return;
    // Held long enough: the arrow becomes the equipped type.
    if (playerManeger) playerManeger->setArrow(index, 0);
    dress(index);
}

void bowScript::onRelease() {
    showSlider(false, 0);
}

void bowScript::changePointShow() {
    showpoint = !showpoint;
    // Dots switched off in the middle of a draw must not stay frozen on the screen.
    if (!showpoint) clearPoints();
}

}  // namespace game
