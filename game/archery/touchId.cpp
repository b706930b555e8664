/*
 * Copies one touch out of the input list and, only if it is in its Began phase, records its
 * position and the camera's conversion of it; otherwise both points keep their defaults.
 */
#include "game/archery/touchId.h"

#include "platform/Camera.h"
#include "platform/Engine.h"

namespace game {

qf::Vec2 touchId::viewportToScreen(qf::Engine& engine, qf::Vec2 screen) {
    qf::Vec3 p = engine.camera().viewportToScreenPoint({screen.x, screen.y, 0});
    return {p.x, p.y};
}

touchId::touchId(qf::Engine& engine, int i) : touch(engine.input().getTouch(i)) {
    if (touch.phase != qf::TouchPhase::Began) return;
    screenpos0 = touch.position;
    position0 = viewportToScreen(engine, screenpos0);
}

}  // namespace game
