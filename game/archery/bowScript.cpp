#include "game/archery/bowScript.h"

#include <cmath>
#include <string>

#include "game/archery/arrow.h"
#include "game/archery/touchCodec.h"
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
    QF_FIELDS(t, player, movement, health, handStart, handEnd, rightHand, pullover, bowRotate, head,
              bowString, arrow, point, numberOfPoints, spaceBetweenPoints, slider, powerTime, timeManeger,
              menu, playerManeger, cam, index, showpoint, stringReset, type, bowStringPosition, bowStringLine,
              stringPullout, stringPulloutY, handPos, bowY, firstPlayerPosy, clickCheck, clickPoint,
              playerPosition, posX, posY, angle, lengthX, lengthY, ang, length, setArrow, arr, check, touch,
              points);
    QF_OP(t, resetBow);
    QF_OP(t, drawBowString);
    QF_OP(t, changePointShow);
    QF_OP(t, Setarrow);
}

namespace {

// The string's rest points in its own space: top, middle, bottom.
const qf::Vec3 kStringTop{0.63f, 1.33f, 2}, kStringMiddle{0.63f, 0, 2}, kStringBottom{0.63f, -1.21f, 2};
constexpr float kFullDraw = 0.7f;  // the string's middle point
constexpr float kHandDraw = 0.6f;  // the hand moves a little less
constexpr float kStringWidth = 0.05f;

// Turns an object so that it looks turned by `degrees` on screen, also under a mirrored parent (whose
// mirroring turns every rotation below it the other way).
void setScreenRotation(qf::Object& o, float degrees) {
    bool mirrored = o.parent() && o.parent()->worldMatrix().determinant() < 0;
    o.setRotation(mirrored ? -degrees : degrees);
}

}  // namespace

bool bowScript::dead() const {
    return health && health->dead;
}
bool bowScript::paused() const {
    return menu && menu->isPause;
}
bool bowScript::faceleft() const {
    return movement ? movement->faceleft : true;
}

void bowScript::start() {
    points.assign(size_t(std::max(0, numberOfPoints)), {});
    bowStringPosition = {kStringTop, kStringMiddle, kStringBottom};
    if (bowString) bowStringLine = bowString->getComponent<qf::LineRenderer>();
    if (bowStringLine) {
        bowStringLine->setPositionCount(3);
        bowStringLine->setWidth(kStringWidth, kStringWidth);
        bowStringLine->useWorldSpace = false;
    }
    setLine(stringReset);
    if (rightHand && handStart) rightHand->setPosition(handStart->position());
    stringPullout = stringReset;
    if (bowRotate) bowY = bowRotate->position().y;
    if (player) firstPlayerPosy = player->position().y;
    if (slider) slider->setMaxValue(powerTime);
}

void bowScript::setLine(qf::Vec3 middle) {
    if (!bowStringLine || bowStringPosition.size() < 3) return;
    bowStringLine->setPosition(0, bowStringPosition[0]);
    bowStringLine->setPosition(1, middle);
    bowStringLine->setPosition(2, bowStringPosition[2]);
}

void bowScript::update() {
    if (timeManeger) timeManeger->deed = dead();
    if (!paused() && !dead()) {
        if (rightHand && pullover) {
            qf::Vec3 h = rightHand->position(), p = pullover->position();
            ang = std::atan2(h.y - p.y, h.x - p.x) * qf::kRad2Deg;
            length = qf::distance(p, h);
        }
        if (player) {
            bowY += player->position().y - firstPlayerPosy;
            firstPlayerPosy = player->position().y;
        }
        if (engine().hasInput() && engine().input().touchCount() > 0) selectFinger();
    }
    if (dead()) {
        if (arr) engine().destroy(*arr);
        // A draw cut short by death leaves no dots behind.
        for (auto& p : points)
            if (p) {
                clearPoints();
                break;
            }
    }
}

void bowScript::selectFinger() {
    qf::Input& in = engine().input();
    bool free = true;
    for (int i = 0, n = in.touchCount(); i < n; ++i) {
        touch = in.getTouch(i);
        if (touch.phase == qf::TouchPhase::Began) check = true;
        // One touch seen while disarmed closes the selection for the rest of the frame.
        free = free && check;
        if (!free || !inAimingArea(touch.rawPosition)) continue;
        // A finger that went down on a button presses it and never draws (a wobble on pause or on the
        // dots toggle looses nothing); its beginning still ends this frame's selection like any other.
        if (touch.phase != qf::TouchPhase::Began && qf::touchBeganOnButton(engine(), touch.fingerId))
            continue;
        switch (touch.phase) {
            case qf::TouchPhase::Moved:
            case qf::TouchPhase::Stationary:
                prepare(touch);
                drawBowString();
                createArrow(touch);
                if (showpoint) placePoints();
                break;
            case qf::TouchPhase::Ended:
            case qf::TouchPhase::Cancelled:
                release();
                break;
            case qf::TouchPhase::Began:
                break;
        }
        free = false;
    }
}

void bowScript::placePoints() {
    // Dots switched on in the middle of a draw appear at once.
    for (size_t i = 0; i < points.size(); ++i) {
        if (!points[i] && clickCheck && point && pullover) points[i] = &newDot();
        if (!points[i]) continue;
        qf::Vec2 p = pointPosition(spaceBetweenPoints * float(i));
        points[i]->setPosition({p.x, p.y, 0});
    }
}

qf::Object& bowScript::newDot() {
    qf::Object& dot = engine().instantiate(*point, pullover->position(), 0);
    // Placed from the hand every frame: drawn with the archer between physics steps.
    if (player) qf::drawWith(dot, *player);
    return dot;
}

void bowScript::clearPoints() {
    for (auto& p : points)
        if (p) engine().destroy(*p);
    points.assign(size_t(std::max(0, numberOfPoints)), {});
}

void bowScript::prepare(const qf::Touch& aim) {
    qf::Camera* view = cam ? cam->getComponent<qf::Camera>() : nullptr;
    if (!view) view = &engine().camera();
    qf::Vec3 w = view->screenToWorldPoint({aim.position.x, aim.position.y, 0});
    if (!clickCheck) {
        // The draw starts at the finger's first movement, from where the finger was then.
        if (aim.phase == qf::TouchPhase::Moved) {
            if (player) playerPosition = player->position();
            clickCheck = true;
            clickPoint = {w.x, w.y};
            if (showpoint) {
                clearPoints();
                if (point && pullover)
                    for (auto& p : points) p = &newDot();
            }
        }
        if (!clickCheck) return;
    }
    posX = w.x;
    posY = w.y;
    // The drag is measured against the archer, so walking or jumping does not change the aim.
    if (player && player->position() != playerPosition) {
        qf::Vec3 moved = player->position() - playerPosition;
        clickPoint += {moved.x, moved.y};
        playerPosition = player->position();
    }
    float dx = clickPoint.x - posX, dy = clickPoint.y - posY;
    float theta = std::atan2(dy, dx) * qf::kRad2Deg;
    angle = theta;
    float draw = qf::clamp((dx * dx + dy * dy) / 20, 0, kFullDraw);
    float rotateX = bowRotate ? bowRotate->position().x : 0,
          rotateZ = bowRotate ? bowRotate->position().z : 0;
    if (!faceleft()) {
        if (theta >= -90 && theta <= 90) {
            angle = theta / -45;
            lengthY = qf::clamp(angle, -2, 2);
        }
        if (clickPoint.x >= posX) lengthX = draw;
        stringPulloutY = {rotateX, bowY - lengthY, rotateZ};
    } else {
        bool up = theta >= 90 && theta <= 180, down = theta >= -180 && theta <= -90;
        if (up) angle = (theta - 180) / -45;
        if (down) angle = (theta + 180) / -45;
        if (up || down) lengthY = qf::clamp(angle, -2, 2);
        if (clickPoint.x <= posX) lengthX = draw;
        stringPulloutY = {rotateX, bowY + lengthY, rotateZ};
    }
    if (handStart && handEnd) handPos = qf::normalize(handStart->position() - handEnd->position());
    stringPullout = {stringReset.x + lengthX, stringReset.y, stringReset.z};
    if (head) {
        bool turn =
            faceleft() ? (ang > -90 && ang < 90) : ((ang >= 90 && ang <= 180) || (ang >= -180 && ang <= -90));
        if (turn) setScreenRotation(*head, ang - 90);
    }
}

void bowScript::drawBowString() {
    if (!clickCheck) return;
    if (bowString) bowStringLine = bowString->getComponent<qf::LineRenderer>();
    setLine(stringPullout);
    if (rightHand && handStart)
        rightHand->setPosition(handStart->position() - handPos * qf::clamp(lengthX, 0, kHandDraw));
    if (bowRotate) bowRotate->setPosition(stringPulloutY);
}

void bowScript::createArrow(const qf::Touch& aim) {
    if (!clickCheck || setArrow) return;
    setArrow = true;
    if (!arrow || !handStart) return;
    qf::Object& a = engine().instantiate(*arrow, handStart->position(), ang);
    // Kept at the hand by code while nocked: drawn with the archer between physics steps.
    if (player) qf::drawWith(a, *player);
    arr = &a;
    if (auto* ar = a.getComponent<game::arrow>()) {
        ar->aaa = true;
        ar->startPosition = rightHand;
        ar->endPosition = pullover;
        ar->aim = aim;
    }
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

qf::Vec2 bowScript::pointPosition(float time) const {
    float force = game::arrow::kDefaultForce;
    if (arrow)
        if (auto* a = arrow->getComponent<game::arrow>()) force = a->force;
    qf::Vec2 v = game::arrow::launchVelocity(force, length, ang);
    qf::Vec2 h = rightHand ? rightHand->position().xy() : qf::Vec2{};
    qf::Vec2 g = engine().hasPhysics() ? engine().physics().gravity() : qf::Vec2{0, -9.81f};
    return h + v * time + g * (0.5f * game::arrow::kGravityScale) * (time * time);
}

void bowScript::release() {
    clickCheck = false;
    stringPullout = stringReset;
    setLine(stringReset);
    setArrow = false;
    if (showpoint) clearPoints();
    // Letting go of the held arrow looses it; it flies on its own.
    if (arr)
        if (auto* a = arr->getComponent<game::arrow>()) a->aaa = false;
    check = false;
    showSlider(false, 0);
}

void bowScript::resetBow() {
    stringPullout = stringReset;
    setLine(stringReset);
    if (showpoint) clearPoints();
}

void bowScript::changePointShow() {
    showpoint = !showpoint;
    // Dots switched off in the middle of a draw must not stay frozen on the screen.
    if (!showpoint) clearPoints();
}

}  // namespace game
