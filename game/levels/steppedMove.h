// Moving an object to a new place in a physics step. An object with a moving (kinematic) body travels
// there through the body's velocity during the step, so that it is drawn interpolated between its steps
// like any body; one without a body, or one going further than a step should carry it, is put there.
#pragma once
#include "platform/Math.h"

namespace qf {
class Object;
}

namespace game {

void steppedMove(qf::Object& o, qf::Vec3 to);

}  // namespace game
