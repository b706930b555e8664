#include "platform/UI.h"

namespace qf {

QF_REGISTER(Image)

void Image::reflect(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .field("raycastTarget", &Image::raycastTarget)
        .op("setSprite", &Image::setSprite)
        .op("setFillAmount", &Image::setFillAmount)
        .op("setAlpha", &Image::setAlpha);
}

}  // namespace qf
