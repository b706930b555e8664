// Where things are drawn this frame. Bodies move in physics steps (50 a second) while frames come at their
// own pace (60 a second), so a body is drawn at the pose interpolated between its last two steps by how far
// the frame has got towards the next step, and its children with it; a camera that follows a target is
// drawn looking at the target's drawn pose, and its children with it. Drawing only: game logic, contacts,
// look-ups and the state dump see the stepped poses. A body moved by code since its last step (a spawn, a
// respawn, a position set) is drawn where it is.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace qf {

class Object;

// On an object that code keeps in step with a moving body without being its child (a nocked arrow at the
// drawing hand, the preview's dots): it is drawn with that body's correction. A body of its own wins.
class DrawnWith : public Component {
public:
    Ref<Object> carrier;
    static void reflect(TypeBuilder<DrawnWith>& t);
};

// Gives `rider` a DrawnWith for `carrier` (or points its own at it).
void drawWith(Object& rider, Object& carrier);

// Maps the object's world matrix to the matrix it is drawn with (the identity when nothing moves it).
Affine drawCorrection(const Object& o);
// The object's world matrix as drawn.
Affine drawnMatrix(const Object& o);
Vec3 drawnPosition(const Object& o);

}  // namespace qf
