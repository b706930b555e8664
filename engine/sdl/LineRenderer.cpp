/*
 * Registers the line component's fields and operations for reflection, and yields its points in
 * world space.
 */
#include "platform/Render.h"

#include "platform/Codecs.h"
#include "platform/Object.h"
#include "platform/Registry.h"

namespace qf {

QF_REGISTER(LineRenderer)

void LineRenderer::reflect(TypeBuilder<LineRenderer>& t) {
    QF_FIELDS(t, points, useWorldSpace, startWidth, endWidth, color, sortingLayer, sortingOrder);
    QF_OP(t, setPositionCount);
    QF_OP(t, setWidth);
}

std::vector<Vec3> LineRenderer::worldPoints() const {
    // World-space points skip the object's matrix, so moving the object leaves such a line in
    // place.
    if (useWorldSpace) return points;
    Affine m = object().worldMatrix();
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (const Vec3& p : points) out.push_back(m.apply(p));
    return out;
}

}  // namespace qf
