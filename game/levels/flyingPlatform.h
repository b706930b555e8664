// A platform that shuttles for ever between `startPos` and `stopPos`, driven through its body's velocity
// (give it a kinematic body, so that gravity leaves it alone and it lifts the player). The player standing
// on it travels with it along x too: the player's own movement sets its speed over the ground, and a
// platform is the ground it stands on.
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
struct Contact;
}  // namespace qf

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
    void fixedUpdate() override;
    void onCollisionStay(const qf::Contact& c) override;
    void walk();
    void Flip() { faceleft = !faceleft; }

    static void reflect(qf::TypeBuilder<flyingPlatform>& t);

private:
    qf::Vec3 refvelocity;
    float Smoothing = 0.05f;
    qf::Vec2 move;
    qf::Ref<qf::Object> rider;  // the player standing on it after the last physics step
};

}  // namespace game
