#include "game/archery/bowBase.h"

#include <algorithm>
#include <cmath>

#include "game/archery/arrow.h"
#include "platform/Camera.h"
#include "platform/DrawPose.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace game {

namespace {

// The string's rest points in its own space: top, middle, bottom.
const qf::Vec3 kStringTop{0.63f, 1.33f, 2}, kStringMiddle{0.63f, 0, 2}, kStringBottom{0.63f, -1.21f, 2};
constexpr float kHandDraw = 0.6f;  // the hand moves a little less than the string
constexpr float kStringWidth = 0.05f;

}  // namespace

float bowBase::previewGravityScale() const {
    return game::arrow::kGravityScale;
}

void bowBase::start() {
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
}

void bowBase::setLine(qf::Vec3 middle) {
    if (!bowStringLine || bowStringPosition.size() < 3) return;
    bowStringLine->setPosition(0, bowStringPosition[0]);
    bowStringLine->setPosition(1, middle);
    bowStringLine->setPosition(2, bowStringPosition[2]);
}

void bowBase::measureHand() {
    const qf::Object* hand = rightHand.get();  // one look-up of each handle, not one per use
    const qf::Object* front = pullover.get();
    if (!hand || !front) return;
    qf::Vec3 h = hand->position(), p = front->position();
    ang = std::atan2(h.y - p.y, h.x - p.x) * qf::kRad2Deg;
    length = qf::distance(p, h) - launchShortening();
}

void bowBase::followFreeFinger() {
    qf::Input& in = engine().input();
    bool free = true;
    for (int i = 0, n = in.touchCount(); i < n; ++i) {
        touch = in.getTouch(i);
        if (touch.phase == qf::TouchPhase::Began) check = true;
        // One touch seen while disarmed closes the selection for the rest of the frame.
        free = free && check;
        if (!free || !aimsFrom(touch.rawPosition)) continue;
        // A finger that went down on a button presses it and never draws (a wobble on pause or on the
        // dots toggle looses nothing); its beginning still ends this frame's selection like any other.
        if (touch.phase != qf::TouchPhase::Began && qf::touchBeganOnButton(engine(), touch.fingerId))
            continue;
        follow(touch);
        free = false;
    }
}

void bowBase::follow(const qf::Touch& aim) {
    switch (aim.phase) {
        case qf::TouchPhase::Moved:
        case qf::TouchPhase::Stationary:
            prepare(aim);
            drawBowString();
            createArrow(aim);
            if (dotsFollow()) placePoints();
            break;
        case qf::TouchPhase::Ended:
        case qf::TouchPhase::Cancelled:
            release();
            break;
        case qf::TouchPhase::Began:
            break;
    }
}

void bowBase::placePoints() {
    // Dots switched on in the middle of a draw appear at once.
    for (size_t i = 0; i < points.size(); ++i) {
        if (!points[i] && clickCheck && point && pullover) points[i] = &newDot();
        if (!points[i]) continue;
        qf::Vec2 p = pointPosition(spaceBetweenPoints * float(i));
        points[i]->setPosition({p.x, p.y, 0});
    }
}

qf::Object& bowBase::newDot() {
    qf::Object& dot = engine().instantiate(*point, pullover->position(), 0);
    // Placed from the hand every frame: drawn with the archer between physics steps.
    if (player) qf::drawWith(dot, *player);
    return dot;
}

void bowBase::clearPoints() {
    for (auto& p : points)
        if (p) engine().destroy(*p);
    points.assign(size_t(std::max(0, numberOfPoints)), {});
}

void bowBase::prepare(const qf::Touch& aim) {
    qf::Camera* view = cam ? cam->getComponent<qf::Camera>() : nullptr;
    if (!view) view = &engine().camera();
    qf::Vec3 w = view->screenToWorldPoint({aim.position.x, aim.position.y, 0});
    if (!clickCheck) {
        // The draw starts where the finger was when it latched.
        if (latches(aim)) {
            if (player) playerPosition = player->position();
            clickCheck = true;
            clickPoint = {w.x, w.y};
            onLatch();
            if (dotsShown()) {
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
    if (followsArcher() && player && player->position() != playerPosition) {
        qf::Vec3 moved = player->position() - playerPosition;
        clickPoint += {moved.x, moved.y};
        playerPosition = player->position();
    }
    float dx = clickPoint.x - posX, dy = clickPoint.y - posY;
    float theta = std::atan2(dy, dx) * qf::kRad2Deg;
    angle = theta;
    float draw = drawLength(dx, dy);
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
    afterPrepare();
}

void bowBase::drawBowString() {
    if (drawsOnlyLatched() && !clickCheck) return;
    if (bowString) bowStringLine = bowString->getComponent<qf::LineRenderer>();
    setLine(stringPullout);
    if (rightHand && handStart)
        rightHand->setPosition(handStart->position() - handPos * qf::clamp(lengthX, 0, kHandDraw));
    if (bowRotate) bowRotate->setPosition(stringPulloutY);
}

void bowBase::createArrow(const qf::Touch& aim) {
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
        ar->shortening = launchShortening();
    }
    onNocked(a);
}

qf::Vec2 bowBase::pointPosition(float time) const {
    float force = game::arrow::kDefaultForce;
    if (arrow)
        if (auto* a = arrow->getComponent<game::arrow>()) force = a->force;
    qf::Vec2 v = game::arrow::launchVelocity(force, length, ang);
    qf::Vec2 h = rightHand ? rightHand->position().xy() : qf::Vec2{};
    qf::Vec2 g = engine().hasPhysics() ? engine().physics().gravity() : qf::Vec2{0, -9.81f};
    return h + v * time + g * (0.5f * previewGravityScale()) * (time * time);
}

void bowBase::release() {
    clickCheck = false;
    stringPullout = stringReset;
    setLine(stringReset);
    setArrow = false;
    if (dotsShown()) clearPoints();
    // Letting go of the held arrow looses it; it flies on its own.
    if (arr)
        if (auto* a = arr->getComponent<game::arrow>()) a->aaa = false;
    check = false;
    onRelease();
}

void bowBase::resetBow() {
    stringPullout = stringReset;
    setLine(stringReset);
    if (dotsShown()) clearPoints();
}

}  // namespace game
