// One touch of the list, with where it began on the screen and that point as the camera's pixel
// coordinates (the showcase bow's corner test reads those).
#pragma once
#include "platform/Input.h"
#include "platform/Math.h"

namespace qf {
class Engine;
}  // namespace qf

namespace game {

struct touchId {
    qf::Touch touch;
    qf::Vec2 screenpos0;
    qf::Vec2 position0;

    // Reads touch number i; a touch that begins now records where.
    touchId(qf::Engine& engine, int i);
    // The viewport point `screen` through the main camera's viewport-to-screen conversion.
    static qf::Vec2 viewportToScreen(qf::Engine& engine, qf::Vec2 screen);
};

}  // namespace game
