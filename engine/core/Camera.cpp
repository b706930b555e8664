/*
 * Converts points between screen, world and viewport space for an orthographic camera and keeps
 * the engine's current camera up to date. An enabled camera becomes current at once, so the one
 * enabled last wins, and a current one that is disabled hands over to another.
 */
#include "platform/Camera.h"

#include "platform/Registry.h"

#include "engine/core/EngineCore.h"
#include "platform/Input.h"

namespace qf {

QF_REGISTER(Camera)

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("orthographicSize", &Camera::size).field("backgroundColor", &Camera::background);
}

namespace {
// The size is half the visible height: at 5, ten world units fill the layout's height. A size of 0
// or less gives 1, which avoids a division by zero.
float pixelsPerUnit(const Camera& c) {
    float s = c.orthographicSize();
    return s > 0 ? kLayoutHeight * 0.5f / s : 1;
}
}  // namespace

Vec3 Camera::cameraPosition() const {
    return object().position();
}

Vec3 Camera::screenToWorldPoint(Vec3 s) const {
    Vec3 p = cameraPosition();
    float k = pixelsPerUnit(*this);
    return {p.x + (s.x - kLayoutWidth * 0.5f) / k, p.y + (s.y - kLayoutHeight * 0.5f) / k, p.z + s.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 w) const {
    Vec3 p = cameraPosition();
    float k = pixelsPerUnit(*this);
    return {(w.x - p.x) * k + kLayoutWidth * 0.5f, (w.y - p.y) * k + kLayoutHeight * 0.5f, w.z - p.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
    return {v.x * kLayoutWidth, v.y * kLayoutHeight, v.z};
}

Vec3 Camera::viewportToWorldPoint(Vec3 v) const {
    return screenToWorldPoint(viewportToScreenPoint(v));
}

void Camera::onEnable() {
    core(engine()).setCamera(this);
}

void Camera::onDisable() {
    EngineCore& e = core(engine());
    bool current = false;
    try {
        // An EngineError from camera() counts as this camera not being the current one.
        current = &e.camera() == this;
    } catch (const EngineError&) {
    }
    if (!current) return;
    // Another enabled camera takes over, if the scene has one.
    Camera* next = nullptr;
    for (Camera* c : e.findObjectsOfType<Camera>())
        if (c != this && c->isActiveAndEnabled()) next = c;
    e.setCamera(next);
}

}  // namespace qf
