#include "platform/Render.h"

#include "platform/Object.h"

namespace qf {

QF_REGISTER(LineRenderer)

void LineRenderer::reflect(TypeBuilder<LineRenderer>& t) {
    t.field("points", &LineRenderer::points)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("startWidth", &LineRenderer::startWidth)
        .field("endWidth", &LineRenderer::endWidth)
        .field("color", &LineRenderer::color)
        .field("sortingLayer", &LineRenderer::sortingLayer)
        .field("sortingOrder", &LineRenderer::sortingOrder)
        .op("setPositionCount", &LineRenderer::setPositionCount)
        .op("setWidth", &LineRenderer::setWidth);
}

std::vector<Vec3> LineRenderer::worldPoints() const {
    if (useWorldSpace) return points;
    Affine m = object().worldMatrix();
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (const Vec3& p : points) out.push_back(m.apply(p));
    return out;
}

}  // namespace qf
