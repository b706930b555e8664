// A plain camera follower: the camera's object sits exactly on `player`, `offset` units towards negative
// depth, with no smoothing. The position is sampled in the frame tick and applied in the physics step.
//
// Scene sets: `player`, `offset`.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace game {

class cameraMove : public qf::Component {
public:
    qf::Ref<qf::Object> player;
    float offset = 10;

    void update() override;
    void fixedUpdate() override;

    static void reflect(qf::TypeBuilder<cameraMove>& t);

private:
    qf::Vec3 position;
    bool sampled = false;  // nothing to move to before the first frame tick
};

}  // namespace game
