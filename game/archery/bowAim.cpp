#include "game/archery/bowAim.h"

#include <cmath>

#include "platform/Object.h"
#include "platform/Registry.h"

namespace game {

QF_REGISTER(bowAim)
QF_REGISTER(armReach)

void bowAim::reflect(qf::TypeBuilder<bowAim>& t) {
    QF_FIELDS(t, target, offset, weight);
}

void armReach::reflect(qf::TypeBuilder<armReach>& t) {
    QF_FIELDS(t, forearm, target, targetOffset, upperLength, lowerLength, bendUp, weight);
}

float blendAngle(float from, float to, float t) {
    float d = to - from;
    // Within half a turn the remainder is d itself, exactly: the library call (and its division) only
    // for the rest.
    if (!(std::fabs(d) <= 180)) d = std::remainder(d, 360.0f);
    return from + d * qf::clamp(t, 0, 1);
}

namespace {

// A world point in the space the object's local transform lives in (its parent's), mirroring undone.
qf::Vec2 inParentSpace(const qf::Object& o, qf::Vec3 world) {
    return (o.parent() ? o.parent()->inverseTransformPoint(world) : world).xy();
}

}  // namespace

void bowAim::lateUpdate() {
    const qf::Object* aimAt = target.get();  // one look-up of the handle, not one per use
    if (!aimAt || weight <= 0) return;
    qf::Object& o = object();
    qf::Vec2 d = inParentSpace(o, aimAt->position()) - o.localPosition().xy();
    if (d.length() < 1e-4f) return;
    float aim = std::atan2(d.y, d.x) * qf::kRad2Deg - offset;
    o.setLocalRotation(blendAngle(o.localRotation(), aim, weight));
}

void armReach::lateUpdate() {
    const qf::Object* hand = target.get();
    qf::Object* lowerBone = forearm.get();
    if (!hand || !lowerBone || weight <= 0) return;
    qf::Object& o = object();
    qf::Vec3 wrist = hand->transformPoint({targetOffset.x, targetOffset.y, 0});
    qf::Vec2 d = inParentSpace(o, wrist) - o.localPosition().xy();
    float a = upperLength, b = lowerLength;
    // Out of reach the arm stretches towards the wrist; too close it folds as far as it can.
    float dist = qf::clamp(d.length(), std::fabs(a - b) + 1e-3f, a + b - 1e-3f);
    float toWrist = std::atan2(d.y, d.x);
    float shoulder = std::acos(qf::clamp((a * a + dist * dist - b * b) / (2 * a * dist), -1, 1));
    float elbow = std::acos(qf::clamp((a * a + b * b - dist * dist) / (2 * a * b), -1, 1));
    float side = bendUp ? 1.0f : -1.0f;
    float upper = (toWrist + side * shoulder) * qf::kRad2Deg;
    float lower = -side * (180 - elbow * qf::kRad2Deg);
    o.setLocalRotation(blendAngle(o.localRotation(), upper, weight));
    lowerBone->setLocalRotation(blendAngle(lowerBone->localRotation(), lower, weight));
}

}  // namespace game
