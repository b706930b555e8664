/*
 * Registers Image and hands its fields and three setters to the type builder, linking the class to
 * reflection.
 */
#include "platform/Registry.h"
#include "platform/UI.h"

namespace qf {

QF_REGISTER(Image)

void Image::reflect(TypeBuilder<Image>& t) {
    QF_FIELDS(t, sprite, color, fillMethod, fillOrigin, fillAmount, fillClockwise, preserveAspect,
              raycastTarget);
    QF_OP(t, setSprite);
    QF_OP(t, setFillAmount);
    QF_OP(t, setAlpha);
}

}  // namespace qf
