// Box2D shapes from a collider's outline, placed in its body's frame (scale and mirroring included).
#pragma once
#include <box2d/box2d.h>

#include <vector>

#include "platform/Math.h"
#include "platform/Physics.h"

namespace qf {

struct BuiltShapes {
    std::vector<b2PolygonShape> polygons;
    std::vector<b2CircleShape> circles;
    std::vector<b2EdgeShape> edges;
    size_t count() const { return polygons.size() + circles.size() + edges.size(); }
};

// `relative` maps the collider object's local space into the body's frame.
BuiltShapes makeShapes(const std::vector<ShapePart>& parts, const Affine& relative);
// The same into `out`, which keeps its storage (outlines on animated bones are remade every step).
void makeShapes(const std::vector<ShapePart>& parts, const Affine& relative, BuiltShapes& out);

// Cuts a simple polygon (either winding) into convex pieces of at most 8 corners, counter-clockwise.
// Corners closer than Box2D welds them are merged first; slivers are dropped.
std::vector<std::vector<Vec2>> convexPieces(std::vector<Vec2> points);

}  // namespace qf
