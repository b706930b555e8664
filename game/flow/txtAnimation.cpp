/*
 * Lifts and fades a label each frame, then destroys its object.
 */
#include "game/flow/txtAnimation.h"

#include "platform/Engine.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(txtAnimation)

void txtAnimation::reflect(qf::TypeBuilder<txtAnimation>& t) {
    QF_FIELDS(t, check, color, txtred);
}

void txtAnimation::start() {
    // The fade starts from the label's own colour and alpha.
    if (auto* label = getComponent<qf::Text>()) color = label->color;
}

void txtAnimation::update() {
    if (!check || removing) return;
    float s = engine().time().deltaTime;
    qf::Vec3 p = position();
    setPosition({p.x, p.y + 3 * s, p.z});
    // From alpha 1 the text lasts 1 / 1.5, about 0.67 seconds, and rises 2 units in that time.
    color.a -= 1.5f * s;
    auto* label = getComponent<qf::Text>();
    if (label && txtred) {
        color.r = 255;
        label->color = color;
        label->fontSize = 7;
    }
    if (label) label->color = color;
    if (color.a <= 0) {
        // Stops further updates from asking for the removal twice.
        removing = true;
        engine().destroy(object());
    }
}

}  // namespace game
