#include "engine/sdl/CameraView.h"

#include "engine/core/EngineCore.h"
#include "platform/Camera.h"
#include "platform/DrawPose.h"
#include "platform/Input.h"

namespace qf {

CameraView CameraView::of(EngineCore& engine) {
    CameraView v;
    try {
        Camera& c = engine.camera();
        // Where it is drawn from: a camera that follows a body looks at the body's drawn pose.
        Vec3 p = drawCorrection(c.object()).apply(c.cameraPosition());
        v.position = {p.x, p.y};
        if (c.orthographicSize() > 0) v.halfHeight = c.orthographicSize();
        v.background = c.backgroundColor();
    } catch (const EngineError&) {
        // No camera in this scene: the default view.
    }
    return v;
}

float CameraView::pixelsPerUnit() const {
    return kLayoutHeight * 0.5f / halfHeight;
}

Affine CameraView::worldToTarget() const {
    float k = pixelsPerUnit();
    Affine m;
    m.a = k;
    m.d = -k;
    m.tx = kLayoutWidth * 0.5f - position.x * k;
    m.ty = kLayoutHeight * 0.5f + position.y * k;
    return m;
}

Vec2 CameraView::screenToWorld(Vec2 s) const {
    float k = pixelsPerUnit();
    return {position.x + (s.x - kLayoutWidth * 0.5f) / k, position.y + (s.y - kLayoutHeight * 0.5f) / k};
}

Vec2 CameraView::worldToScreen(Vec2 w) const {
    float k = pixelsPerUnit();
    return {(w.x - position.x) * k + kLayoutWidth * 0.5f, (w.y - position.y) * k + kLayoutHeight * 0.5f};
}

Affine layoutToTarget() {
    Affine m;
    m.d = -1;
    m.ty = kLayoutHeight;
    return m;
}

}  // namespace qf
