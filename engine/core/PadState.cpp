/*
 * Turns raw gamepad state into the stick vectors the game reads, and converts the state to and
 * from JSON. The two name tables drive both directions, so what toJson() writes for valid state is
 * what fromJson() accepts. Axes at zero are left out when writing and stay zero when read back.
 */
#include "engine/core/PadState.h"

#include <algorithm>
#include <cmath>

#include "platform/Registry.h"

namespace qf {

namespace {

// The order must match the Axis enum, because an axis value indexes this table and a position
// found here is used as the axis.
const char* kAxes[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
// SDL's game-controller button names.
const char* kButtons[] = {"a",
                          "b",
                          "x",
                          "y",
                          "back",
                          "guide",
                          "start",
                          "leftstick",
                          "rightstick",
                          "leftshoulder",
                          "rightshoulder",
                          "dpup",
                          "dpdown",
                          "dpleft",
                          "dpright",
                          "misc1",
                          "paddle1",
                          "paddle2",
                          "paddle3",
                          "paddle4",
                          "touchpad"};

// Tests the stick's length, not its axes one by one: (0.1, 0.1) has length 0.141, under 0.15, and
// reads as zero. A length over 1 is scaled back to 1, so a raw (1, 1) becomes about (0.71, -0.71).
// Lengths between are not stretched, so the output starts at 0.15.
Vec2 deadZone(float x, float y) {
    Vec2 v{x, -y};
    float m = v.length();
    if (m < kPadDeadZone) return {};
    if (m > 1) v = v * (1 / m);
    return v;
}

}  // namespace

Vec2 PadState::left() const {
    return deadZone(axes[LeftX], axes[LeftY]);
}
Vec2 PadState::right() const {
    return deadZone(axes[RightX], axes[RightY]);
}

const char* PadState::axisName(int axis) {
    return kAxes[axis];
}

bool PadState::knownButton(const std::string& name) {
    return std::any_of(std::begin(kButtons), std::end(kButtons), [&](const char* b) { return name == b; });
}

nlohmann::json PadState::toJson() const {
    nlohmann::json j = nlohmann::json::object();
    j["buttons"] = nlohmann::json::array();
    for (const std::string& b : buttons) j["buttons"].push_back(b);
    for (int a = 0; a < AxisCount; ++a)
        if (axes[size_t(a)] != 0) j[kAxes[a]] = floatToJson(axes[size_t(a)]);
    return j;
}

std::string PadState::fromJson(const nlohmann::json& j, PadState& out) {
    if (!j.is_object()) return "pad: expected {\"buttons\": [...], \"leftx\": X, ...}";
    // Filled separately and moved to `out` at the end, so a rejected line leaves the caller's
    // state as it was.
    PadState p;
    for (auto& [key, v] : j.items()) {
        if (key == "buttons") {
            if (!v.is_array()) return "pad: \"buttons\" must be a list of button names";
            for (auto& b : v) {
                if (!b.is_string() || !knownButton(b.get<std::string>()))
                    return "pad: unknown button " + b.dump() +
                           " (SDL's names: a, b, x, y, back, start, leftshoulder, rightshoulder, dpup, ...)";
                p.buttons.insert(b.get<std::string>());
            }
            continue;
        }
        auto it = std::find_if(std::begin(kAxes), std::end(kAxes), [&](const char* a) { return key == a; });
        if (it == std::end(kAxes))
            return "pad: unknown key \"" + key +
                   "\" (buttons, leftx, lefty, rightx, righty, lefttrigger, righttrigger)";
        int axis = int(it - std::begin(kAxes));
        // The triggers come last in the enum, so one comparison tells them from the sticks and
        // picks the lower bound, 0 or -1.
        bool trigger = axis >= LeftTrigger;
        if (!v.is_number() || v.get<double>() < (trigger ? 0 : -1) || v.get<double>() > 1)
            return "pad: " + key + (trigger ? " must lie in 0..1" : " must lie in -1..1");
        p.axes[size_t(axis)] = v.get<float>();
    }
    out = std::move(p);
    return {};
}

}  // namespace qf
