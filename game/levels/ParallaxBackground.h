// An exact parallax layer on both axes: every late tick it follows the share `parallaxEffectMultiplier` of
// the camera's movement since the last one (0 fixed in the world, 1 moves with the camera) and, when asked,
// tiles endlessly by jumping a whole sprite size back towards the camera.
//
// Scene sets: `parallaxEffectMultiplier`, `infiniteHorizontal`, `infiniteVertical`. Put the layer after the
// camera in the scene, so that it follows where the camera stands in this frame.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace game {

class ParallaxBackground : public qf::Component {
public:
    void start() override;
    void lateUpdate() override;

    static void reflect(qf::TypeBuilder<ParallaxBackground>& t);

private:
    qf::Vec2 parallaxEffectMultiplier{0.5f, 0.5f};
    bool infiniteHorizontal = false;
    bool infiniteVertical = false;
    qf::Ref<qf::Object> cameraTransform;
    qf::Vec3 lastCameraPosition;
    float textureUnitSizeX = 0, textureUnitSizeY = 0;
};

}  // namespace game
