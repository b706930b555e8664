/*
 * Flips one object's own active flag per call, and does nothing when none is set.
 */
#include "game/flow/toggleImage.h"

#include "platform/Object.h"

namespace game {

QF_REGISTER(toggleImage)

void toggleImage::reflect(qf::TypeBuilder<toggleImage>& t) {
    QF_FIELDS(t, image);
    QF_OP(t, toggle);
}

void toggleImage::toggle() {
    if (image) image->setActive(!image->activeSelf());
}

}  // namespace game
