// The main camera as the renderer sees it: where it looks, how much it shows, its background.
#pragma once
#include "platform/Math.h"

namespace qf {

class EngineCore;

struct CameraView {
    Vec2 position;
    float halfHeight = 5;  // world units from the centre to the top of the view
    Color background{0.19f, 0.30f, 0.47f, 1};

    // The scene's main camera, or a default one at (0, 0) showing 5 units up and down.
    static CameraView of(EngineCore& engine);
    float pixelsPerUnit() const;  // layout pixels per world unit
    // World to render-target pixels (1920 x 1080, origin top-left, y down).
    Affine worldToTarget() const;
    // Layout pixels (origin bottom-left) to the world, and back.
    Vec2 screenToWorld(Vec2 layout) const;
    Vec2 worldToScreen(Vec2 world) const;
};

// Canvas space of a screen canvas (layout pixels, y up) to render-target pixels.
Affine layoutToTarget();

}  // namespace qf
