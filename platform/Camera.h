// The main camera: orthographic, its half-height set per scene.
#pragma once
#include "platform/Math.h"

namespace qf {

class Camera {
public:
    virtual ~Camera() = default;
    // Screen pixels of the 1920 x 1080 layout (origin bottom-left, z = distance, ignored) to world.
    virtual Vec3 screenToWorldPoint(Vec3 screen) const = 0;
    virtual Vec3 worldToScreenPoint(Vec3 world) const = 0;
    // Viewport (0..1, origin bottom-left) to screen pixels.
    virtual Vec3 viewportToScreenPoint(Vec3 viewport) const = 0;
    virtual Vec3 viewportToWorldPoint(Vec3 viewport) const = 0;
    virtual float orthographicSize() const = 0;  // half-height in world units
    virtual Vec3 cameraPosition() const = 0;
    virtual Color backgroundColor() const = 0;
};

}  // namespace qf
