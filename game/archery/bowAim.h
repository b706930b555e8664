// The archer's arm rig, run after the animator in the late tick: `bowAim` turns the bow arm to point at
// the bow's target, `armReach` bends the drawing arm (two bones) so that its wrist reaches the drawing hand.
#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace game {

class bowAim : public qf::Component {
public:
    qf::Ref<qf::Object> target;
    float offset = 0;  // the bone's own angle to the aim line, in degrees
    float weight = 1;  // 0 leaves the animated pose (the death animation turns it off)

    void lateUpdate() override;
    static void reflect(qf::TypeBuilder<bowAim>& t);
};

class armReach : public qf::Component {
public:
    qf::Ref<qf::Object> forearm;  // the lower bone, a child at the elbow
    qf::Ref<qf::Object> target;   // the hand
    qf::Vec2 targetOffset;        // the wrist in the hand's space
    float upperLength = 0.23f, lowerLength = 0.22f;
    bool bendUp = true;  // which side the elbow goes to, in the archer's own (unmirrored) space
    float weight = 1;

    void lateUpdate() override;
    static void reflect(qf::TypeBuilder<armReach>& t);
};

// Moves angle `from` towards `to` by the share `t`, the short way round.
float blendAngle(float from, float to, float t);

}  // namespace game
