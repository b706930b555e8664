// A screen tint that shows while the game runs slowed: its image's alpha follows how far the time scale
// is below 1. Hidden while paused (the pause also stops time, but is not slow motion).
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Registry.h"

namespace qf {
class Image;
}

namespace game {

class mainMenu;

class slowMotionTint : public qf::Component {
public:
    qf::Ref<qf::Image> image;
    qf::Ref<game::mainMenu> menu;
    float maxAlpha = 0.3f;  // at a time scale of 0

    void update() override;

    static void reflect(qf::TypeBuilder<slowMotionTint>& t);
};

}  // namespace game
