// A platform that shuttles for ever between `startPos` and `stopPos`, driven through its body's velocity
// (give it a kinematic body, so that gravity leaves it alone and it carries the player).
//
// Scene sets: `startPos`, `stopPos` (at a greater x, or a greater y when `isvertical`), `rb`, `speed`,
// `isvertical`. Others may call `walk` (one smoothing step) and `Flip`.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace qf {
class Rigidbody;
}

namespace game {

class flyingPlatform : public qf::Component {
public:
    qf::Ref<qf::Object> startPos, stopPos;
    bool faceleft = true;
    qf::Ref<qf::Rigidbody> rb;
    float speed = 2;
    bool isvertical = false;

    void start() override;
    void update() override;
    void walk();
    void Flip() { faceleft = !faceleft; }

    static void reflect(qf::TypeBuilder<flyingPlatform>& t);

private:
    qf::Vec3 refvelocity;
    float Smoothing = 0.05f;
    qf::Vec2 move;
};

}  // namespace game
