/*
 * Turns collider outlines into Box2D polygons, circles and edges in the body's frame. Each part is
 * first placed through the affine map, and polygons then take one of two routes: a small clean
 * convex outline is used as it stands, anything else is welded, cut into triangles by ear clipping
 * and merged back into larger convex pieces. The helpers after welding rely on counter-clockwise
 * order, so winding is settled before any cutting. Parts or pieces too small for Box2D are left
 * out, so the output may hold fewer shapes than there were parts, or more where one is split.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>

namespace qf {

namespace {

// Twice the signed area of triangle o, a, b: positive for a left turn, negative for a right turn,
// zero on a line. For (0,0), (1,0), (0,1) it gives 1.
float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum, positive for counter-clockwise outlines. The unit square (0,0), (1,0), (1,1),
// (0,1) sums to 0 + 1 + 1 + 0 = 2, so its area is 1.
float signedArea(const Vec2* p, size_t n) {
    float a = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[i + 1 < n ? i + 1 : 0];
        a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
}
float signedArea(const std::vector<Vec2>& p) {
    return signedArea(p.data(), p.size());
}

// Box2D merges corners closer than this; so do we, so that it never sees a degenerate outline.
constexpr float kWeld = 0.5f * b2_linearSlop;
constexpr float kMinArea = 1e-5f;

// Each point is compared with the last one kept, and the end is then compared with the start
// because the outline is closed.
std::vector<Vec2> welded(const std::vector<Vec2>& in) {
    std::vector<Vec2> out;
    for (Vec2 p : in)
        if (out.empty() || distance(out.back(), p) > kWeld) out.push_back(p);
    while (out.size() > 1 && distance(out.front(), out.back()) <= kWeld) out.pop_back();
    // Drop corners that lie on the line through their neighbours.
    for (size_t i = 0; out.size() > 3 && i < out.size();) {
        // After an erase i stays put, since the next corner has moved into its place and must be
        // tested against its new neighbours. The loop stops at three corners.
        Vec2 a = out[(i + out.size() - 1) % out.size()], b = out[i], c = out[(i + 1) % out.size()];
        if (std::fabs(cross(a, b, c)) <= 1e-7f)
            out.erase(out.begin() + long(i));
        else
            ++i;
    }
    return out;
}

bool convex(const Vec2* p, size_t n) {  // counter-clockwise
    // One point is answered apart: below, k would become 0 + 2 - 1 = 1, past the end. Corners on a
    // straight line count as convex, since only a right turn fails.
    if (n < 2) return n == 0 || !(cross(p[0], p[0], p[0]) < 0);
    for (size_t i = 0; i < n; ++i) {
        size_t j = i + 1 < n ? i + 1 : i + 1 - n, k = i + 2 < n ? i + 2 : i + 2 - n;
        if (cross(p[i], p[j], p[k]) < 0) return false;
    }
    return true;
}
bool convex(const std::vector<Vec2>& p) {
    return convex(p.data(), p.size());
}

// Needs a, b, c counter-clockwise. Points on the border count as inside, so a corner that merely
// touches a candidate ear blocks it.
bool inside(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Ear clipping: a counter-clockwise simple polygon into triangles.
std::vector<std::vector<Vec2>> triangles(std::vector<Vec2> p) {
    std::vector<std::vector<Vec2>> out;
    // Each pass removes one corner, so n corners take n - 3 passes; the guard only bounds the loop
    // for huge outlines.
    size_t guard = 0;
    while (p.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        for (size_t i = 0; i < p.size(); ++i) {
            size_t ia = (i + p.size() - 1) % p.size(), ic = (i + 1) % p.size();
            Vec2 a = p[ia], b = p[i], c = p[ic];
            if (cross(a, b, c) <= 0) continue;  // reflex corner
            // A convex corner is an ear only if no other corner of the outline lies in its
            // triangle; otherwise the cut would cross the outline.
            bool empty = true;
            for (size_t k = 0; k < p.size() && empty; ++k)
                if (k != ia && k != i && k != ic && inside(p[k], a, b, c)) empty = false;
            if (!empty) continue;
            out.push_back({a, b, c});
            p.erase(p.begin() + long(i));
            clipped = true;
            // Erasing shifted the indices, so the search starts again from the first corner.
            break;
        }
        if (!clipped) break;  // self-intersecting outline: keep what was cut
    }
    // The remainder is kept only if it is counter-clockwise and has area, which drops a flat or
    // flipped leftover.
    if (p.size() == 3 && cross(p[0], p[1], p[2]) > 0) out.push_back(p);
    return out;
}

// Joins neighbouring triangles while the result stays convex and within Box2D's corner limit.
std::vector<std::vector<Vec2>> merged(std::vector<std::vector<Vec2>> pieces) {
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t i = 0; i < pieces.size() && !changed; ++i)
            for (size_t j = i + 1; j < pieces.size() && !changed; ++j) {
                auto& A = pieces[i];
                auto& B = pieces[j];
                // The two shared corners are counted once: two triangles give 3 + 3 - 2 = 4.
                if (A.size() + B.size() - 2 > size_t(b2_maxPolygonVertices)) continue;
                // A shared edge: A[k] -> A[k+1] equals B[m+1] -> B[m].
                for (size_t k = 0; k < A.size() && !changed; ++k)
                    for (size_t m = 0; m < B.size() && !changed; ++m) {
                        // Both pieces run counter-clockwise, so a shared edge appears in opposite
                        // directions. Exact equality works because the triangles hold copies of
                        // the same points.
                        if (!(A[k] == B[(m + 1) % B.size()] && A[(k + 1) % A.size()] == B[m])) continue;
                        std::vector<Vec2> joined;
                        // Walks A up to the shared edge, then B's other corners, then the rest of
                        // A. With A = a, b, c and B = c, b, d, the shared edge is b-c and the
                        // result is a, b, d, c.
                        for (size_t t = 0; t <= k; ++t) joined.push_back(A[t]);
                        for (size_t t = 2; t < B.size(); ++t) joined.push_back(B[(m + t) % B.size()]);
                        for (size_t t = k + 1; t < A.size(); ++t) joined.push_back(A[t]);
                        if (!convex(joined)) continue;
                        A = std::move(joined);
                        // j is greater than i, so A keeps its slot. A and B must not be used after
                        // this; `changed` ends all four inner loops and the scan restarts.
                        pieces.erase(pieces.begin() + long(j));
                        changed = true;
                    }
            }
    }
    return pieces;
}

// A small outline that welding would leave as it is and that is convex already: what convexPieces would
// return, without the copies (a box or a capsule's middle, remade whenever its bone moves).
bool plainConvex(Vec2* points, size_t n) {
    if (n < 3 || n > size_t(b2_maxPolygonVertices)) return false;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = points[i > 0 ? i - 1 : n - 1], b = points[i], c = points[i + 1 < n ? i + 1 : 0];
        // A corner that welding would remove sends the outline to the general route instead.
        if (distance(b, c) <= kWeld || std::fabs(cross(a, b, c)) <= 1e-7f) return false;
    }
    float area = signedArea(points, n);
    if (std::fabs(area) < kMinArea) return false;
    // convex() expects counter-clockwise order, and a mirroring transform turns an outline
    // clockwise.
    if (area < 0) std::reverse(points, points + n);
    if (convex(points, n)) return true;
    if (area < 0) std::reverse(points, points + n);  // as given, for the general cut
    return false;
}
bool plainConvex(std::vector<Vec2>& points) {
    return plainConvex(points.data(), points.size());
}

}  // namespace

std::vector<std::vector<Vec2>> convexPieces(std::vector<Vec2> points) {
    if (plainConvex(points)) return {std::move(points)};
    points = welded(points);
    if (points.size() < 3 || std::fabs(signedArea(points)) < kMinArea) return {};
    if (signedArea(points) < 0) std::reverse(points.begin(), points.end());
    std::vector<std::vector<Vec2>> pieces;
    // A convex outline with too many corners still has to be cut, because one Box2D polygon cannot
    // hold it.
    if (convex(points) && points.size() <= size_t(b2_maxPolygonVertices))
        pieces.push_back(points);
    else
        pieces = merged(triangles(points));
    std::vector<std::vector<Vec2>> out;
    for (auto& p : pieces) {
        // Joining can leave a corner in the middle of a straight side, so each piece is cleaned
        // again before the size check.
        p = welded(p);
        if (p.size() >= 3 && signedArea(p) >= kMinArea) out.push_back(std::move(p));
    }
    return out;
}

BuiltShapes makeShapes(const std::vector<ShapePart>& parts, const Affine& m) {
    BuiltShapes out;
    makeShapes(parts, m, out);
    return out;
}

void makeShapes(const std::vector<ShapePart>& parts, const Affine& m, BuiltShapes& out) {
    // clear() keeps the vectors' capacity, which is what lets a caller reuse `out` without new
    // allocations.
    out.polygons.clear();
    out.circles.clear();
    out.edges.clear();
    out.polygons.reserve(parts.size());
    // The images of the unit axes carry rotation and mirroring; their lengths are the scales along
    // x and y.
    Vec2 ax = m.applyVector({1, 0}), ay = m.applyVector({0, 1});
    float sx = ax.length(), sy = ay.length();
    auto place = [&m](Vec2 p) {
        Vec3 q = m.apply(Vec3{p.x, p.y, 0});
        return Vec2{q.x, q.y};
    };
    auto addPiece = [&out](const Vec2* piece, size_t n) {
        // The array is fixed, so n must not exceed b2_maxPolygonVertices. Both routes to this
        // lambda ensure that.
        b2Vec2 v[b2_maxPolygonVertices];
        for (size_t i = 0; i < n; ++i) v[i] = {piece[i].x, piece[i].y};
        out.polygons.emplace_back().Set(v, int32(n));
    };
    // A box or a capsule's middle is its own one piece, checked in place: no list of pieces to make (they
    // are remade whenever their bone moves).
    auto addPolygon = [&addPiece](Vec2* pts, size_t n) {
        if (plainConvex(pts, n)) return addPiece(pts, n);
        for (auto& piece : convexPieces(std::vector<Vec2>(pts, pts + n)))
            addPiece(piece.data(), piece.size());
    };
    auto addCircle = [&out](Vec2 c, float r) {
        if (r <= kWeld) return;
        b2CircleShape s;
        s.m_p = {c.x, c.y};
        s.m_radius = r;
        out.circles.push_back(s);
    };
    for (const ShapePart& part : parts) {
        switch (part.kind) {
            case ShapePart::Kind::Polygon: {
                size_t n = part.points.size();
                // Too many corners for the stack array below, so these go through a vector and are
                // always cut up.
                if (n > size_t(b2_maxPolygonVertices)) {
                    std::vector<Vec2> pts;
                    pts.reserve(n);
                    for (Vec2 p : part.points) pts.push_back(place(p));
                    for (auto& piece : convexPieces(std::move(pts))) addPiece(piece.data(), piece.size());
                    break;
                }
                Vec2 pts[b2_maxPolygonVertices];
                for (size_t i = 0; i < n; ++i) pts[i] = place(part.points[i]);
                addPolygon(pts, n);
                break;
            }
            case ShapePart::Kind::Circle:
                // Box2D has no ellipse, so uneven scale takes the larger axis: radius 0.5 under
                // scales 2 and 3 becomes 1.5.
                addCircle(place(part.center), std::fabs(part.radius) * std::max(sx, sy));
                break;
            case ShapePart::Kind::Capsule: {
                // Sized in the body's frame first, then rounded: a box between two half circles.
                Vec2 c = place(part.center);
                // An axis scaled to zero has no direction; the unscaled one stands in and avoids a
                // division by zero.
                Vec2 ux = sx > 0 ? ax / sx : Vec2{1, 0}, uy = sy > 0 ? ay / sy : Vec2{0, 1};
                float w = std::fabs(part.size.x) * sx, h = std::fabs(part.size.y) * sy;
                Vec2 across = ux, along = uy;
                if (!part.vertical) {
                    // From here w is the thickness and h the length, whichever way the capsule
                    // lies.
                    std::swap(w, h);
                    across = uy;
                    along = ux;
                }
                float r = w * 0.5f;
                // For w = 1 and h = 3, r is 0.5 and half is 1: circles sit 1 either side of the
                // centre, with a 1 by 2 box between.
                float half = std::max(0.0f, h * 0.5f - r);
                if (half <= kWeld) {
                    addCircle(c, std::max(r, h * 0.5f));
                    break;
                }
                addCircle(c + along * half, r);
                addCircle(c - along * half, r);
                // With a horizontal or mirrored capsule these corners can come out clockwise;
                // plainConvex() turns them round.
                Vec2 middle[] = {c - across * r - along * half, c + across * r - along * half,
                                 c + across * r + along * half, c - across * r + along * half};
                addPolygon(middle, 4);
                break;
            }
            case ShapePart::Kind::Edges:
                // An open chain: n points make n - 1 segments, and fewer than two make none.
                // Writing i + 1 < size avoids unsigned underflow on an empty list.
                for (size_t i = 0; i + 1 < part.points.size(); ++i) {
                    Vec2 a = place(part.points[i]), b = place(part.points[i + 1]);
                    if (distance(a, b) <= kWeld) continue;
                    b2EdgeShape e;
                    e.SetTwoSided({a.x, a.y}, {b.x, b.y});
                    out.edges.push_back(e);
                }
                break;
        }
    }
}

}  // namespace qf
