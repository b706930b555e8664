#include <gtest/gtest.h>

#include "PhysicsRig.h"
#include "platform/Registry.h"

using namespace qf;
using namespace physicstest;

namespace physicstest {
QF_REGISTER(ContactLog)
}

TEST(Body, FallsTwiceAsFarUnderGravityScaleTwo) {
    World w;
    auto& one = w.e.createObject("One");
    one.setPosition({0, 10, 0});
    one.addComponent<Rigidbody>();
    auto& two = w.e.createObject("Two");
    two.setPosition({5, 10, 0});
    two.addComponent<Rigidbody>().setGravityScale(2);
    w.run(60);
    float d1 = 10 - one.position().y, d2 = 10 - two.position().y;
    EXPECT_NEAR(d1, 0.5f * 9.81f, 0.25f);  // about g t^2 / 2 after one second
    EXPECT_NEAR(d2 / d1, 2.0f, 1e-3f);
    EXPECT_NEAR(two.getComponent<Rigidbody>()->velocity().y, -2 * 9.81f, 0.05f);
    EXPECT_FLOAT_EQ(one.position().x, 0);
}

TEST(Body, StaticBodyDoesNotMoveAndIgnoresVelocity) {
    World w;
    auto& o = w.box("Rock", {1, 2}, {1, 1}, true);
    auto* rb = o.getComponent<Rigidbody>();
    rb->setBodyType(BodyType::Static);
    rb->setVelocity({3, 3});
    w.run(30);
    EXPECT_EQ(o.position(), Vec3(1, 2, 0));
    EXPECT_EQ(rb->velocity(), Vec2());
    // Made dynamic at run time, it falls.
    rb->setBodyType(BodyType::Dynamic);
    w.run(30);
    EXPECT_LT(o.position().y, 1.5f);
}

TEST(Body, RemovingTheBodyFreezesTheObjectWhereItIs) {
    World w;
    auto& o = w.box("Corpse", {0, 5}, {1, 1}, true);
    w.run(20);
    Vec3 at = o.position();
    ASSERT_LT(at.y, 5);
    w.e.destroy(*o.getComponent<Rigidbody>());
    w.e.frame(kFrame);  // removed at the end of this frame; the step in it still moves the body
    at = o.position();
    w.run(30);
    EXPECT_EQ(o.getComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(o.position(), at);
    // Its collider stays, as a still one: a box dropped on it comes to rest on top.
    auto& top = w.box("Top", {at.x, at.y + 2}, {1, 1}, true);
    w.run(90);
    EXPECT_NEAR(top.position().y, at.y + 1, 0.05f);
}

TEST(Body, MovingTheObjectFromCodeMovesItsBody) {
    World w;
    auto& o = w.box("Ball", {0, 0}, {1, 1}, true);
    o.getComponent<Rigidbody>()->setGravityScale(0);
    o.getComponent<Rigidbody>()->setVelocity({1, 0});
    w.run(30);
    o.setPosition({10, 4, 0});
    w.run(30);
    EXPECT_NEAR(o.position().x, 10.5f, 1e-3f);  // kept its velocity after the jump
    EXPECT_NEAR(o.position().y, 4, 1e-4f);
}

// A body that never moves writes nothing back to its object; code moving the object is still followed.
TEST(Body, AStillBodyFollowsItsObjectMovedFromCode) {
    World w;
    auto& o = w.box("Buoy", {0, 0}, {1, 1}, true);
    auto* rb = o.getComponent<Rigidbody>();
    rb->setGravityScale(0);
    w.run(30);
    EXPECT_EQ(o.position(), Vec3(0, 0, 0));
    o.setPosition({3, 2, 0});
    o.setRotation(45);
    w.run(2);
    EXPECT_EQ(rb->bodyPosition(), Vec2(3, 2));
    EXPECT_EQ(o.position(), Vec3(3, 2, 0));
    EXPECT_FLOAT_EQ(o.rotation(), 45);
}

TEST(Body, MassIsWhatTheBodySaysWhateverTheColliderSize) {
    World w;
    auto& o = w.box("Crate", {0, 0}, {3, 2}, true);
    auto* rb = o.getComponent<Rigidbody>();
    rb->setGravityScale(0);
    rb->setMass(2);
    w.e.frame(kFrame);
    rb->addImpulse({1, 0});
    EXPECT_NEAR(rb->velocity().x, 0.5f, 1e-5f);
}

TEST(Body, ABodyAddedLaterTakesTheCollidersAlreadyThere) {
    World w;
    std::vector<Heard> heard;
    auto& floor = w.box("Floor", {0, 0}, {20, 1}, false);
    floor.addComponent<ContactLog>().heard = &heard;
    // A trap hangs still on its collider until it is given a body; then it falls and lands.
    auto& trap = w.box("Trap", {0, 4}, {1, 1}, false);
    w.run(30);
    EXPECT_EQ(trap.position(), Vec3(0, 4, 0));
    trap.addComponent<Rigidbody>().setMass(1000);
    w.run(90);
    EXPECT_NEAR(trap.position().y, 1, 0.05f);
    EXPECT_EQ(count(heard, "collisionEnter", "Trap"), 1);
    // A shield taken off its bearer keeps its upright pose while it drops.
    auto& bearer = w.e.createObject("Bearer");
    bearer.setPosition({5, 3, 0});
    auto& shield = w.e.createObject("Shield", &bearer);
    shield.addComponent<BoxCollider>().size = {0.2f, 1};
    shield.setParent(nullptr);
    auto& rb = shield.addComponent<Rigidbody>();
    rb.setMass(10);
    rb.setFreezeRotation(true);
    rb.setAngularVelocity(90);
    w.run(90);
    EXPECT_NEAR(shield.position().y, 1, 0.05f);
    EXPECT_FLOAT_EQ(shield.rotation(), 0);
}

// A collider found on a body further up must move to a body made between them, though its own object and
// the one above stay where they were.
TEST(Body, ABodyMadeBetweenAColliderAndItsHostTakesIt) {
    World w;
    w.box("Floor", {0, 0}, {20, 1}, false);
    auto& crane = w.e.createObject("Crane");
    crane.setPosition({0, 4, 0});
    crane.addComponent<Rigidbody>().setBodyType(BodyType::Kinematic);
    auto& hook = w.e.createObject("Hook", &crane);
    auto& load = w.e.createObject("Load", &hook);
    load.addComponent<BoxCollider>().size = {1, 1};
    w.run(30);
    EXPECT_EQ(load.position(), Vec3(0, 4, 0));
    hook.addComponent<Rigidbody>().setMass(10);
    w.run(90);
    // Without the load's box the hook would fall through the floor.
    EXPECT_NEAR(hook.position().y, 1, 0.05f);
}

TEST(Body, CopiesGetBodiesOfTheirOwn) {
    World w;
    auto& o = w.box("Arrow", {0, 0}, {0.5f, 0.1f}, true);
    o.getComponent<Rigidbody>()->setGravityScale(0);
    o.getComponent<Rigidbody>()->setVelocity({2, 0});
    w.run(10);
    auto& copy = w.e.instantiate(o, {0, 5, 0}, 0);
    auto* rb = copy.getComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_NEAR(rb->velocity().x, 2, 1e-4f);  // the copy starts with the original's state
    rb->setVelocity({0, 1});
    w.run(30);
    EXPECT_NEAR(copy.position().y, 5.5f, 1e-3f);
    EXPECT_NEAR(o.getComponent<Rigidbody>()->velocity().x, 2, 1e-4f);
    EXPECT_NEAR(o.position().y, 0, 1e-5f);
}

TEST(Body, InactiveObjectsLeaveTheWorldAndComeBack) {
    World w;
    w.box("Floor", {0, 0}, {20, 1}, false);
    auto& o = w.box("Crate", {0, 3}, {1, 1}, true);
    w.run(60);
    ASSERT_NEAR(o.position().y, 1, 0.05f);
    auto* floor = w.e.find("Floor");
    floor->setActive(false);
    w.run(30);
    EXPECT_LT(o.position().y, 0);  // the floor is gone: the crate falls through
    o.setPosition({0, 3, 0});
    o.getComponent<Rigidbody>()->setVelocity({});
    floor->setActive(true);
    w.run(90);
    EXPECT_NEAR(o.position().y, 1, 0.05f);
}

TEST(Body, FastBodiesStopAtThinWalls) {
    struct Case {
        const char* name;
        bool wallMoves;  // a dynamic wall needs continuous collision on the bullet
    };
    for (Case c : {Case{"still wall", false}, Case{"dynamic wall", true}}) {
        SCOPED_TRACE(c.name);
        World w;
        auto& wall = w.box("Wall", {5, 0}, {0.2f, 3}, c.wallMoves);
        if (c.wallMoves) {
            auto* rb = wall.getComponent<Rigidbody>();
            rb->setGravityScale(0);
            rb->setMass(1000);
        }
        auto& bullet = w.e.createObject("Bullet");
        auto& shape = bullet.addComponent<CircleCollider>();
        shape.radius = 0.05f;
        auto& rb = bullet.addComponent<Rigidbody>();
        rb.setGravityScale(0);
        rb.setMass(0.01f);
        rb.setContinuous(true);
        rb.setVelocity({60, 0});
        w.run(60);
        EXPECT_LT(bullet.position().x, wall.position().x);
    }
}

namespace {
// A cart with a box of its own and an arm (a child with a box) at `armAt`, turned `armTurn` degrees.
Object& cart(World& w, Vec3 armAt, float armTurn, Vec2 armSize) {
    auto& o = w.box("Cart", {0, 5}, {2, 1}, true);
    o.getComponent<Rigidbody>()->setGravityScale(0);
    o.getComponent<Rigidbody>()->setMass(3);
    auto& arm = w.e.createObject("Arm", &o);
    arm.setLocalPosition(armAt);
    arm.setLocalRotation(armTurn);
    arm.addComponent<BoxCollider>().size = armSize;
    return o;
}
b2MassData balanceOf(World& w) {
    b2MassData m{};
    for (b2Body* b = w.physics->world().GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->GetMassData(&m);
    return m;
}
void expectSameBalance(const b2MassData& got, const b2MassData& want) {
    EXPECT_EQ(got.mass, want.mass);
    EXPECT_EQ(got.center.x, want.center.x);
    EXPECT_EQ(got.center.y, want.center.y);
    EXPECT_EQ(got.I, want.I);
}
}  // namespace

// The balance is summed from each collider's mass as noted when its shape was set: a collider moved on its
// body or resized must weigh in where it is now, exactly as if it had been made there.
TEST(Body, BalanceFollowsACollidersMovesAndSizeOnTheBody) {
    World w;
    Object& o = cart(w, {1, 0, 0}, 0, {1, 0.2f});
    w.run(2);
    b2MassData before = balanceOf(w);
    Object& arm = *o.child(0);
    arm.setLocalPosition({-2, 1, 0});
    arm.setLocalRotation(30);
    w.run(3);
    World moved;
    cart(moved, {-2, 1, 0}, 30, {1, 0.2f});
    moved.run(3);
    EXPECT_NE(balanceOf(w).center.x, before.center.x);
    expectSameBalance(balanceOf(w), balanceOf(moved));
    arm.getComponent<BoxCollider>()->size = {2, 0.5f};
    w.run(3);
    World resized;
    cart(resized, {-2, 1, 0}, 30, {2, 0.5f});
    resized.run(3);
    expectSameBalance(balanceOf(w), balanceOf(resized));
}
