// A smoothed, horizontal parallax layer: every physics step it glides towards the camera's x scaled by
// `pararalEffet` (0 fixed in the world, 1 moves with the camera) and re-anchors itself a whole sprite width
// further on when the camera has gone past it, so that a layer with copies on both sides never runs out.
//
// Scene sets: `pararalEffet`. `cam` is replaced by the main camera when the scene starts.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace qf {
class Camera;
}

namespace game {

class backgroundmove : public qf::Component {
public:
    qf::Ref<qf::Camera> cam;
    float pararalEffet = 0.5f;
    float startPos = 0;
    float length = 0;

    void start() override;
    void fixedUpdate() override;

    static void reflect(qf::TypeBuilder<backgroundmove>& t);

private:
    float Smoothing = 0.05f;
    qf::Vec3 refvelocity;
};

}  // namespace game
