// A gate (a lift, a door) that travels to `movePoint` while the player touches its trigger, rests half a
// second and comes back to where the scene placed it. It moves through its position once per rendered
// frame; give it a kinematic body so that the player standing on it is carried, not pushed out.
//
// Scene sets: `movePoint`, `speed` (distance per rendered frame), `limit` (arrival distance).
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace qf {
struct Contact;
}

namespace game {

class Gate : public qf::Component {
public:
    qf::Ref<qf::Object> movePoint;
    float speed = 0.05f;
    float limit = 0.1f;

    void start() override;
    void onTriggerEnter(const qf::Contact& c) override;
    void onTriggerStay(const qf::Contact& c) override;

    bool moving() const { return ismove; }

    static void reflect(qf::TypeBuilder<Gate>& t);

private:
    void touched(const qf::Contact& c);
    // One frame's step towards `to`; the last step stops on it, so a cycle always ends.
    void stepTowards(qf::Vec3 to);
    qf::Routine move();

    bool ismove = false;
    qf::Vec3 startPos;
};

}  // namespace game
