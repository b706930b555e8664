#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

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

// Every kept world value (matrix, inverse, position, rotation, version sum) follows every change above,
// whichever of them were asked for before: the same scene never asked before the change is the reference.
TEST(Transform, KeptWorldValuesMatchAFreshSceneAfterEveryChange) {
    struct Scene {
        EngineCore e;
        Object& grand = e.createObject("Grand");
        Object& parent = e.createObject("Parent", &grand);
        Object& child = e.createObject("Child", &parent);
        Object& other = e.createObject("Other");
        Scene() {
            grand.setLocalPosition({5, 0, 0});
            grand.setLocalRotation(20);
            parent.setLocalPosition({0, 3, 0});
            parent.setLocalRotation(-35);
            child.setLocalPosition({1, 0, 0});
            child.setLocalScale({1, -2, 1});
            other.setLocalPosition({-4, 7, 0});
        }
    };
    struct Seen {
        Affine world;
        Vec3 inverse, position;
        float rotation;
        uint64_t versions;
    };
    auto look = [](const Object& o) {
        return Seen{o.worldMatrix(), o.inverseTransformPoint({0.5f, -1.5f, 0}), o.position(), o.rotation(),
                    o.transformVersion()};
    };
    auto expectEqual = [](const Seen& a, const Seen& b) {
        EXPECT_EQ(0, std::memcmp(&a.world, &b.world, sizeof(Affine)));
        EXPECT_EQ(a.inverse, b.inverse);
        EXPECT_EQ(a.position, b.position);
        EXPECT_EQ(a.rotation, b.rotation);
        EXPECT_EQ(a.versions, b.versions);
    };
    struct Ask {
        const char* what;
        std::function<void(Scene&)> ask;
    } asks[] = {
        {"everything", [&](Scene& s) { look(s.child), look(s.parent), look(s.grand); }},
        {"the child's sum", [](Scene& s) { (void)s.child.transformVersion(); }},
        {"the child's rotation", [](Scene& s) { (void)s.child.rotation(); }},
        {"the child's position", [](Scene& s) { (void)s.child.position(); }},
        {"the child's inverse",
         [](Scene& s) {
             (void)s.child.inverseTransformPoint({1, 1, 0});
         }},
    };
    struct Change {
        const char* what;
        std::function<void(Scene&)> change;
    } changes[] = {
        {"own move",
         [](Scene& s) {
             s.child.setLocalPosition({1, 2, 0});
         }},
        {"parent turned", [](Scene& s) { s.parent.setLocalRotation(30); }},
        {"root turned", [](Scene& s) { s.grand.setLocalRotation(-70); }},
        {"root scaled",
         [](Scene& s) {
             s.grand.setLocalScale({-2, 1, 1});
         }},
        {"root placed in the world",
         [](Scene& s) {
             s.grand.setPosition({2, 2, 0});
         }},
        {"parent placed in the world",
         [](Scene& s) {
             s.parent.setPosition({-1, 4, 0});
         }},
        {"parent turned in the world", [](Scene& s) { s.parent.setRotation(12); }},
        {"two writes above", [](Scene& s) { s.grand.setLocalRotation(5), s.parent.setLocalRotation(6); }},
        {"new parent", [](Scene& s) { s.child.setParent(&s.other, false); }},
        {"new parent, kept in place", [](Scene& s) { s.child.setParent(&s.other, true); }},
        {"parent to the root", [](Scene& s) { s.parent.setParent(nullptr, true); }},
        {"root under another", [](Scene& s) { s.grand.setParent(&s.other, false); }},
        {"a copy added under the root", [](Scene& s) { s.e.instantiate(s.other, &s.grand); }},
    };
    for (const Ask& a : asks)
        for (const Change& k : changes) {
            SCOPED_TRACE(std::string(a.what) + ", then " + k.what);
            Scene asked, fresh;
            a.ask(asked);
            k.change(asked);
            k.change(fresh);
            Seen got = look(asked.child), want = look(fresh.child);
            expectEqual(got, want);
            expectSame(got.world, fromScratch(asked.child));
            // Asked again, a second change is seen as well.
            asked.grand.setLocalPosition({3, 1, 0});
            fresh.grand.setLocalPosition({3, 1, 0});
            expectEqual(look(asked.child), look(fresh.child));
            expectEqual(look(asked.parent), look(fresh.parent));
        }
}

// The engine puts objects under parents without a transform write (content building, scene adds): what an
// object kept while it stood alone is not used under its new parent.
TEST(Transform, KeptWorldValuesFollowAnObjectTheEnginePutsUnderAParent) {
    for (bool detachedParent : {false, true}) {
        SCOPED_TRACE(detachedParent ? "under a detached parent" : "into the scene under a parent");
        EngineCore e;
        std::unique_ptr<Object> loose = e.newObject("Parent");
        Object* parent = loose.get();
        if (!detachedParent) parent = &e.addToScene(std::move(loose));
        parent->setLocalPosition({2, -1, 0});
        parent->setLocalRotation(40);
        parent->setLocalScale({-1, 2, 1});
        auto child = e.newObject("Child");
        child->setLocalPosition({1, 1, 0});
        child->setLocalRotation(15);
        Object& c = *child;
        Vec3 point{0.5f, 2, 0};
        (void)c.worldMatrix(), c.inverseTransformPoint(point), c.rotation(), c.transformVersion();
        (void)parent->worldMatrix(), parent->inverseTransformPoint(point);
        if (detachedParent)
            e.adoptDetached(*parent, std::move(child));
        else
            e.addToScene(std::move(child), parent);
        Affine want = fromScratch(c);
        expectSame(c.worldMatrix(), want);
        EXPECT_EQ(c.inverseTransformPoint(point), want.inverse().apply(point));
        EXPECT_EQ(c.rotation(), parent->localRotation() + c.localRotation());
        EXPECT_EQ(c.transformVersion(), parent->transformVersion() + 2);  // its own two writes
    }
}

}  // namespace
