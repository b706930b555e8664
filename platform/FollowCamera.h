// A camera mover that follows a target smoothly, with a dead zone, an offset and optional level bounds
// that the view does not leave. It moves its own object (the camera's) after every frame tick.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace qf {

class FollowCamera : public Component {
public:
    Ref<Object> target;
    Vec2 offset{0, 0};         // from the target to the point the camera looks at
    Vec2 deadZone{0, 0};       // half-size of the box the target may move in without moving the camera
    float smoothTime = 0.05f;  // seconds; 0 follows exactly
    bool useBounds = false;
    Vec2 boundsMin{-50, -20}, boundsMax{50, 20};  // the world rectangle the view stays inside

    static void reflect(TypeBuilder<FollowCamera>& t);

    void setTarget(Ref<Object> t) { target = t; }
    void setFollow(Ref<Object> t) { target = t; }
    // Jumps to the target at once (after a spawn far away).
    void snap();

    void lateUpdate() override;

private:
    Vec2 goal(Vec2 current) const;
    Vec2 bounded(Vec2 p) const;
    Vec3 velocity_;
};

}  // namespace qf
