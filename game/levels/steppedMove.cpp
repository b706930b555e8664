/*
 * Moves an object to a target by giving its body a velocity for one step, or by setting the
 * position directly.
 */
#include "game/levels/steppedMove.h"

#include "platform/Engine.h"
#include "platform/Physics.h"

namespace game {

void steppedMove(qf::Object& o, qf::Vec3 to) {
    qf::Vec3 here = o.position();
    float dt = o.engine().time().deltaTime;
    auto* rb = o.getComponent<qf::Rigidbody>();
    bool travels = rb && rb->bodyType() == qf::BodyType::Kinematic && rb->inWorld() && dt > 0 &&
                   to.z == here.z && qf::distance(here, to) <= 1.0f;
    if (!travels) {
        // Stops a body still moving from an earlier step, which would carry it off the new place.
        if (rb) rb->setVelocity({});
        o.setPosition(to);
        return;
    }
    // Distance over step time: 0.1 units in a 0.02 s step needs 5 units per second.
    rb->setVelocity({(to.x - here.x) / dt, (to.y - here.y) / dt});
}

}  // namespace game
