#include "platform/UI.h"

namespace qf {

QF_REGISTER(Canvas)
QF_REGISTER(RectTransform)

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("mode", &Canvas::mode)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("worldCamera", &Canvas::worldCamera);
}

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchor", &RectTransform::anchor)
        .field("pivot", &RectTransform::pivot)
        .field("size", &RectTransform::size);
}

}  // namespace qf
