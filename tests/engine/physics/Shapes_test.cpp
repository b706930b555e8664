/*
 * Checks that outlines turn into shapes Box2D accepts, and that a collider can tell when its
 * fixtures are out of date. The outline tests pass point lists to convexPieces and judge the
 * result by signed area and exact corners. The mirror test goes through makeShapes with an Affine
 * and reads the finished Box2D shapes. The last test uses colliders alone: note, compare, change,
 * compare, note again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/physics/Shapes.h"

using namespace qf;

namespace {

// Shoelace sum halved, so the sign gives the winding: the unit square (0,0), (1,0), (1,1), (0,1)
// sums to 2 and yields 1, and the same corners in reverse yield -1. The modulo joins the last
// corner to the first.
float area(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i)
        a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return a / 2;
}

TEST(Shapes, ConcaveOutlinesBecomeConvexPiecesOfTheSameArea) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        float area;
    };
    std::vector<Case> cases{
        {"square, clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
        {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3},
        {"ten-sided circle", {}, 0},
        {"degenerate line", {{0, 0}, {1, 0}, {2, 0}}, 0},
    };
    // Ten corners are more than the eight Box2D allows in a polygon by default, so this outline
    // has to be cut although it is convex. The loop fills cases[2], which ties it to that row's
    // place in the table.
    for (int i = 0; i < 10; ++i) {
        float a = float(i) / 10 * 6.2831853f;
        cases[2].points.push_back({std::cos(a), std::sin(a)});
    }
    cases[2].area = std::fabs(area(cases[2].points));
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cutting must neither lose nor double area: the L shape has to add up to 2 + 1 = 3. The
        // degenerate line passes when no piece comes back, because the total then stays 0.
        float total = 0;
        for (auto& piece : convexPieces(c.points)) {
            EXPECT_LE(piece.size(), size_t(b2_maxPolygonVertices));
            EXPECT_GT(area(piece), 0);  // counter-clockwise
            total += area(piece);
        }
        EXPECT_NEAR(total, c.area, 1e-4f);
    }
}

// Outlines that need no cutting come back as one counter-clockwise piece of their own corners, less the
// ones Box2D would weld or that lie on a straight edge.
TEST(Shapes, ConvexOutlinesComeBackAsOnePiece) {
    struct Case {
        const char* name;
        std::vector<Vec2> points, piece;
    } cases[] = {
        {"counter-clockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"clockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{1, 0}, {1, 1}, {0, 1}, {0, 0}}},
        {"a corner on an edge",
         {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {"a doubled corner", {{0, 0}, {1, 0}, {1, 0.001f}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pieces = convexPieces(c.points);
        ASSERT_EQ(pieces.size(), 1u);
        // Compares corners exactly, order and starting corner included: the clockwise square is
        // expected back reversed, beginning at (1,0).
        EXPECT_EQ(pieces[0], c.piece);
    }
}

TEST(Shapes, MirroredAndScaledBoxesAndCapsules) {
    ShapePart box;
    box.points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Scaling x by -2 maps 0..1 to -2..0 and flips the winding of the corners. The bounds checked
    // below are wider by b2_polygonRadius on each side.
    Affine mirror = Affine::trs({}, 0, {-2, 1, 1});
    BuiltShapes s = makeShapes({box}, mirror);
    ASSERT_EQ(s.polygons.size(), 1u);
    b2AABB bb;
    s.polygons[0].ComputeAABB(&bb, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
    EXPECT_NEAR(bb.lowerBound.x, -2 - b2_polygonRadius, 1e-5f);
    EXPECT_NEAR(bb.upperBound.x, 0 + b2_polygonRadius, 1e-5f);

    ShapePart capsule;
    capsule.kind = ShapePart::Kind::Capsule;
    capsule.size = {0.5f, 2};
    s = makeShapes({capsule}, Affine::trs({}, 0, {2, 1, 1}));  // twice as wide: radius 0.5, straight length 1
    ASSERT_EQ(s.circles.size(), 2u);
    EXPECT_NEAR(s.circles[0].m_radius, 0.5f, 1e-6f);
    EXPECT_NEAR(std::fabs(s.circles[0].m_p.y), 0.5f, 1e-6f);
    EXPECT_EQ(s.polygons.size(), 1u);
}

// The physics checks every step that the fields a collider's fixtures came from are as it noted them,
// without building an outline: every field that shapes the outline or sets a flag must count.
TEST(Shapes, CollidersNoticeEveryChangeToWhatTheirFixturesComeFrom) {
    struct Case {
        const char* name;
        std::unique_ptr<Collider> collider;
        std::function<void(Collider&)> change;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, std::unique_ptr<Collider> c, std::function<void(Collider&)> change) {
        cases.push_back({name, std::move(c), std::move(change)});
    };
    add("box size", std::make_unique<BoxCollider>(),
        [](Collider& c) { static_cast<BoxCollider&>(c).size.x = 2; });
    add("box offset", std::make_unique<BoxCollider>(), [](Collider& c) { c.offset.y = 0.25f; });
    add("circle radius", std::make_unique<CircleCollider>(),
        [](Collider& c) { static_cast<CircleCollider&>(c).radius = 1; });
    add("capsule turned", std::make_unique<CapsuleCollider>(),
        [](Collider& c) { static_cast<CapsuleCollider&>(c).horizontal = true; });
    add("capsule size", std::make_unique<CapsuleCollider>(),
        [](Collider& c) { static_cast<CapsuleCollider&>(c).size.y = 3; });
    add("edge point", std::make_unique<EdgeCollider>(), [](Collider& c) {
        static_cast<EdgeCollider&>(c).points.push_back({1, 1});
    });
    add("polygon corner", std::make_unique<PolygonCollider>(), [](Collider& c) {
        // Replaces a corner without changing the number of points, so comparing counts alone would
        // miss it.
        static_cast<PolygonCollider&>(c).points[2] = {0.75f, 0.5f};
    });
    add("polygon offset", std::make_unique<PolygonCollider>(), [](Collider& c) { c.offset.x = -1; });
    add("trigger", std::make_unique<CircleCollider>(), [](Collider& c) { c.isTrigger = true; });
    add("friction", std::make_unique<BoxCollider>(), [](Collider& c) { c.friction = 0.9f; });
    add("bounciness", std::make_unique<CapsuleCollider>(), [](Collider& c) { c.bounciness = 0.5f; });
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColliderInputs noted;
        // The first comparison rules out a check that reports a change every time; noting again
        // after the change must bring the two back into agreement.
        c.collider->noteInputs(noted);
        EXPECT_TRUE(c.collider->sameInputs(noted));
        c.change(*c.collider);
        EXPECT_FALSE(c.collider->sameInputs(noted));
        c.collider->noteInputs(noted);
        EXPECT_TRUE(c.collider->sameInputs(noted));
    }
}

}  // namespace
