#include <gtest/gtest.h>

#include <functional>

#include "engine/core/EngineCore.h"

using namespace qf;

namespace {

// The world matrix from the local poses alone, walking up the parents each time.
Affine fromScratch(const Object& o) {
    Affine local = Affine::trs(o.localPosition(), o.localRotation(), o.localScale());
    return o.parent() ? fromScratch(*o.parent()) * local : local;
}

void expectSame(const Affine& a, const Affine& b) {
    EXPECT_FLOAT_EQ(a.a, b.a);
    EXPECT_FLOAT_EQ(a.b, b.b);
    EXPECT_FLOAT_EQ(a.c, b.c);
    EXPECT_FLOAT_EQ(a.d, b.d);
    EXPECT_FLOAT_EQ(a.tx, b.tx);
    EXPECT_FLOAT_EQ(a.ty, b.ty);
}

// A child's world pose, once asked for, follows every later change above it: moves of any parent, and
// new parents whose versions happen to add up to the old ones.
TEST(Transform, AKeptWorldPoseFollowsEveryChangeAbove) {
    struct Case {
        const char* what;
        std::function<void(Object& grand, Object& parent, Object& child, Object& other)> change;
    } cases[] = {
        {"own move",
         [](Object&, Object&, Object& c, Object&) {
             c.setLocalPosition({1, 2, 0});
         }},
        {"parent turned", [](Object&, Object& p, Object&, Object&) { p.setLocalRotation(30); }},
        {"grandparent scaled",
         [](Object& g, Object&, Object&, Object&) {
             g.setLocalScale({-2, 1, 1});
         }},
        {"new parent, same version sum",
         [](Object&, Object&, Object& c, Object& other) { c.setParent(&other, false); }},
        {"parent to the root",
         [](Object& g, Object& p, Object&, Object&) { p.setParent(nullptr, true), (void)g; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EngineCore e;
        auto& grand = e.createObject("Grand");
        grand.setLocalPosition({5, 0, 0});
        auto& parent = e.createObject("Parent", &grand);
        parent.setLocalPosition({0, 3, 0});
        auto& child = e.createObject("Child", &parent);
        child.setLocalPosition({1, 0, 0});
        // One change each so far: the child's chain adds up to 3, and under Other (one change) after its own
        // parent change (a second) it adds up to 3 again.
        auto& other = e.createObject("Other");
        other.setLocalPosition({-4, 7, 0});
        (void)child.worldMatrix();
        k.change(grand, parent, child, other);
        expectSame(child.worldMatrix(), fromScratch(child));
    }
}

}  // namespace
