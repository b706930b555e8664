// A camera mover that keeps a target in view with an offset, an optional dead zone and optional level
// bounds that the view does not leave. It tracks without lag, right after the frame's physics steps
// (before the frame ticks, so that a finger converted to the world in a frame tick meets this frame's
// camera) and again after the frame ticks (for targets moved by code). With no dead zone, a target that
// moves inside the bounds stays at the same place on the screen.
#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace qf {

class Camera;

class FollowCamera : public Component {
public:
    Ref<Object> target;
    Vec2 offset{0, 0};    // from the target to the point the camera looks at
    Vec2 deadZone{0, 0};  // half-size of the box the target may move in without moving the camera
    bool useBounds = false;
    Vec2 boundsMin{-50, -20}, boundsMax{50, 20};  // the world rectangle the view stays inside

    static void reflect(TypeBuilder<FollowCamera>& t);

    void setTarget(Ref<Object> t) { target = t; }
    void setFollow(Ref<Object> t) { target = t; }
    // Jumps to the target at once (after a spawn far away).
    void snap();
    // Where the camera looks when the target stands at `targetPosition`, from the camera at `current`.
    Vec2 lookAt(Vec2 current, Vec3 targetPosition) const;

    void afterPhysics() override;
    void lateUpdate() override;

private:
    void track();
    Vec2 bounded(Vec2 p) const;
    const Camera* camera() const;
    // The object's camera as found at the engine's structure version `cameraAt_` (0: not yet looked).
    mutable Ref<Camera> camera_;
    mutable uint64_t cameraAt_ = 0;
};

}  // namespace qf
