/*
 * Registers the canvas and rectangle components and lists the fields they expose to reflection;
 * nothing is laid out here.
 */
#include "platform/Registry.h"
#include "platform/UI.h"

namespace qf {

QF_REGISTER(Canvas)
QF_REGISTER(RectTransform)

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    QF_FIELDS(t, mode, sortingOrder, worldCamera);
}

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    QF_FIELDS(t, anchor, pivot, size);
}

}  // namespace qf
