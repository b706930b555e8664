// A gamepad's whole state as the input file's "pad" line carries it: the buttons held, by SDL's
// game-controller names, and the axes (sticks -1..1 with SDL's y pointing down, triggers 0..1).
//
// The right stick aims through the touch path: deflecting it puts a finger down at kAimAnchor, the next
// frame moves it there (so the bow latches the drag at the anchor), and from then on the finger sits at
// kAimAnchor + deflection x kAimRadius (the deflection is the drag, as a finger's would be); letting the
// stick spring back lifts the finger where the draw was, which looses the arrow.
#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "platform/Math.h"

namespace qf {

struct PadState {
    enum Axis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, AxisCount };
    std::set<std::string> buttons;
    std::array<float, AxisCount> axes{};

    bool operator==(const PadState&) const = default;
    // Sticks as the game reads them: up positive, with the dead zone taken out.
    Vec2 left() const;
    Vec2 right() const;

    nlohmann::json toJson() const;
    // The error names the key or the value that is wrong; "" when the line is good.
    static std::string fromJson(const nlohmann::json& j, PadState& out);

    static const char* axisName(int axis);
    static bool knownButton(const std::string& name);
};

constexpr float kPadDeadZone = 0.15f;
// The aiming finger: where it goes down, and how far a full deflection takes it (layout pixels). The
// disc stays inside the bow's aiming area.
constexpr Vec2 kAimAnchor{960, 700};
constexpr float kAimRadius = 380;
constexpr float kAimStart = 0.25f;       // deflection that puts the finger down
constexpr float kAimLetGo = 0.2f;        // a drop this large in one frame is the stick springing back
constexpr float kAimEnd = kPadDeadZone;  // within the dead zone the finger lifts

}  // namespace qf
