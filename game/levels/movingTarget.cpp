/*
 * Moves the target by advancing phase and placing it between the two markers on each physics step.
 * A striking arrow is scored by scoreAt, and the result goes to the range's total and to the
 * on-screen feedback.
 */
#include "game/levels/movingTarget.h"

#include <cmath>

#include "game/archery/arrow.h"
#include "game/flow/targetRange.h"
#include "platform/Engine.h"
#include "platform/Feedback.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace game {

QF_REGISTER(movingTarget)

void movingTarget::reflect(qf::TypeBuilder<movingTarget>& t) {
    QF_FIELDS(t, pointA, pointB, speed, phase, points, bullseyePoints, bullseyeRadius, range, lastArrow);
}

void movingTarget::start() {
    if (!range) range = engine().findObjectOfType<targetRange>();
    place();
}

int movingTarget::scoreAt(qf::Vec2 point, qf::Vec2 heading) const {
    qf::Vec3 c = position();
    float dx = c.x - point.x, dy = c.y - point.y;
    float len = std::hypot(heading.x, heading.y);
    // The cross product over the heading's length is the distance from the centre to the arrow's
    // line. With the centre at 0,0, a strike at -0.5,0.1 and a heading of 10,0 it is 0.1, within
    // the default bullseye of 0.2, although the strike itself is 0.51 away.
    float miss = len > 0 ? std::fabs(heading.x * dy - heading.y * dx) / len : std::hypot(dx, dy);
    return miss <= bullseyeRadius ? bullseyePoints : points;
}

void movingTarget::place() {
    if (!pointA || !pointB) return;
    // To and fro: phase runs 0..2, out along the first half and back along the second.
    float along = phase <= 1 ? phase : 2 - phase;
    qf::Vec3 a = pointA->position(), b = pointB->position();
    setPosition(a + (b - a) * along);
}

void movingTarget::fixedUpdate() {
    if (!pointA || !pointB) return;
    float run = qf::distance(pointA->position(), pointB->position());
    // Markers at the same place would make the division below a division by zero.
    if (run <= 0) return;
    // Dividing by the run turns units into shares of it: at speed 2 over 4 units phase gains 0.5 a
    // second, so out and back takes 4 seconds. The fmod wraps at 2, where the target is back at
    // pointA.
    phase = std::fmod(phase + speed * engine().time().fixedDeltaTime / run, 2.0f);
    place();
}

void movingTarget::onCollisionEnter(const qf::Contact& c) {
    qf::Object* o = c.other.get();
    if (!o || !o->getComponent<arrow>() || o == lastArrow.get()) return;
    lastArrow = o;
    // The target is still in the world: the relative velocity is the arrow's own.
    int scored = scoreAt(c.point, c.relativeVelocity);
    if (range) range->addScore(scored);
    if (auto* fx = qf::feedback(engine())) {
        qf::Vec3 p = position();
        fx->damageNumber({p.x, p.y + 1}, float(scored), scored >= bullseyePoints);
        if (scored >= bullseyePoints) fx->sparkle(c.point);
    }
}

}  // namespace game
