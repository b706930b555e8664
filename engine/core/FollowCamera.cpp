/*
 * Moves its object so that a target stays in view. Each track(), run after physics and again in
 * the late update, passes the target's position through lookAt(), which applies the dead zone, and
 * then bounded(), which keeps the view inside the level. snap() skips the dead zone.
 */
#include "platform/FollowCamera.h"

#include "platform/Registry.h"

#include <cmath>

#include "engine/core/EngineCore.h"
#include "platform/Camera.h"

namespace qf {

QF_REGISTER(FollowCamera)

void FollowCamera::reflect(TypeBuilder<FollowCamera>& t) {
    QF_FIELDS(t, target, offset, deadZone, useBounds, boundsMin, boundsMax);
    QF_OP(t, snap);
}

Vec2 FollowCamera::lookAt(Vec2 current, Vec3 t) const {
    Vec2 want{t.x + offset.x, t.y + offset.y};
    auto axis = [](float cur, float to, float dead) {
        // With cur 0, to 3 and dead 1, d is 3 and the result is 2: the camera moves just enough to
        // leave the target on the zone's edge.
        float d = to - cur;
        if (std::fabs(d) <= dead) return cur;
        return to - (d > 0 ? dead : -dead);
    };
    return bounded(
        {axis(current.x, want.x, std::fabs(deadZone.x)), axis(current.y, want.y, std::fabs(deadZone.y))});
}

Vec2 FollowCamera::bounded(Vec2 p) const {
    if (!useBounds) return p;
    Vec2 half{5 * Camera::kAspect, 5};
    if (const Camera* cam = camera()) half = cam->halfExtents();
    auto axis = [](float v, float lo, float hi, float h) {
        // Limits the centre, not the edges: bounds 0 to 8 with h 5 give lo 5 and hi 3, so the
        // result is 4.
        lo += h;
        hi -= h;
        if (lo > hi) return (lo + hi) * 0.5f;  // the level is narrower than the view: centre it
        return clamp(v, lo, hi);
    };
    return {axis(p.x, boundsMin.x, boundsMax.x, half.x), axis(p.y, boundsMin.y, boundsMax.y, half.y)};
}

// Components come and go only with a new structure version: the look-up is kept until then.
const Camera* FollowCamera::camera() const {
    // Versions start at 0, so the added 1 lets a zero cameraAt_ match none of them.
    uint64_t at = core(engine()).structureVersion() + 1;
    if (cameraAt_ != at) {
        camera_ = getComponent<Camera>();
        cameraAt_ = at;
    }
    return camera_.get();
}

void FollowCamera::snap() {
    if (!target) return;
    Vec3 t = target->position();
    Vec2 p = bounded({t.x + offset.x, t.y + offset.y});
    object().setPosition({p.x, p.y, object().position().z});
}

void FollowCamera::track() {
    const Object* t = target.get();  // one look-up of the handle, not two
    if (!t) return;
    Vec3 cur = object().position();
    Vec2 g = lookAt({cur.x, cur.y}, t->position());
    Vec3 next{g.x, g.y, cur.z};
    if (!(next == cur)) object().setPosition(next);
}

void FollowCamera::afterPhysics() {
    track();
}

void FollowCamera::lateUpdate() {
    track();
}

}  // namespace qf
