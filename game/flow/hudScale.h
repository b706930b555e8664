// The UI scale setting ("uiScale", a float preference: 0.8, 1 or 1.2): the HUD's corner controls grow or
// shrink about the screen corner they sit in, and the bow's aiming area leaves the corners alone by the
// same factor, so no control reaches into it. Applied when the HUD wakes, before the joystick and the
// buttons take their places.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace qf {
class Engine;
}

namespace game {

class hudScale : public qf::Component {
public:
    std::vector<qf::Ref<qf::Object>> controls;  // objects placed in a screen corner (anchors included)

    static constexpr const char* kPref = "uiScale";
    static constexpr float kMin = 0.8f, kMax = 1.2f;
    // The stored scale, clamped to kMin..kMax (1 when none is stored or it is not a number).
    static float stored(qf::Engine& e);
    // `p` in layout pixels moved toward (or away from) the nearest screen corner by `scale`.
    static qf::Vec2 aboutCorner(qf::Vec2 p, float scale);

    void awake() override;

    static void reflect(qf::TypeBuilder<hudScale>& t);
};

}  // namespace game
