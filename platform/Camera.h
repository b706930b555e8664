// The main camera: orthographic, its half-height set per scene. The enabled Camera installs itself as
// the engine's camera (engine.camera()); it looks from its object's position.
#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace qf {

class Camera : public Component {
public:
    static constexpr float kAspect = 16.0f / 9.0f;  // the 1920 x 1080 layout

    float size = 5;  // half-height in world units ("orthographicSize" in content)
    Color background{0.19f, 0.30f, 0.47f, 1};

    static void reflect(TypeBuilder<Camera>& t);

    // Screen pixels of the 1920 x 1080 layout (origin bottom-left; z = distance from the camera) to world.
    virtual Vec3 screenToWorldPoint(Vec3 screen) const;
    virtual Vec3 worldToScreenPoint(Vec3 world) const;
    // Viewport (0..1, origin bottom-left) to screen pixels.
    virtual Vec3 viewportToScreenPoint(Vec3 viewport) const;
    virtual Vec3 viewportToWorldPoint(Vec3 viewport) const;
    virtual float orthographicSize() const { return size; }  // half-height in world units
    void setOrthographicSize(float s) { size = s; }
    virtual Vec3 cameraPosition() const;
    virtual Color backgroundColor() const { return background; }
    // Half the width and height of the view in world units.
    Vec2 halfExtents() const { return {orthographicSize() * kAspect, orthographicSize()}; }

    void onEnable() override;
    void onDisable() override;
};

}  // namespace qf
