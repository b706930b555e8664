// Where a sprite renderer's image lies in its object's local space (world units).
#pragma once
#include <cmath>

#include "platform/Render.h"

namespace qf {

struct SpriteQuad {
    Vec2 min, max;  // the drawn area
    Vec2 tile;      // one image's size
    bool mirrorX = false, mirrorY = false;
};

inline SpriteQuad spriteQuad(const SpriteInfo& s, const SpriteRenderer& r) {
    SpriteQuad q;
    q.tile = {float(s.width) / s.pixelsPerUnit, float(s.height) / s.pixelsPerUnit};
    Vec2 area = r.drawMode == SpriteDrawMode::Tiled ? Vec2{std::fabs(r.size.x), std::fabs(r.size.y)} : q.tile;
    // Flips mirror the image about the pivot.
    float px = r.flipX ? 1 - s.pivot.x : s.pivot.x;
    float py = r.flipY ? 1 - s.pivot.y : s.pivot.y;
    q.min = {-px * area.x, -py * area.y};
    q.max = {(1 - px) * area.x, (1 - py) * area.y};
    q.mirrorX = r.flipX;
    q.mirrorY = r.flipY;
    return q;
}

}  // namespace qf
