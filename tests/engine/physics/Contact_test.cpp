#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsRig.h"

using namespace qf;
using namespace physicstest;

namespace {

// A box at 5 m/s along x crosses a still trigger: one begin, a persist for every step inside, one end.
TEST(Contact, TriggerBeginPersistEndOncePerStep) {
    for (float step : {0.02f, 0.005f}) {
        SCOPED_TRACE(step);
        World w;
        w.e.setPhysicsStep(step);
        std::vector<Heard> heard, zoneHeard;
        int64_t steps = 0;
        auto& zone = w.box("Zone", {0, 0}, {1, 1}, false, true);
        auto& zl = zone.addComponent<ContactLog>();
        zl.heard = &zoneHeard;
        auto& mover = w.box("Mover", {-3, 0}, {0.5f, 0.5f}, true);
        auto* rb = mover.getComponent<Rigidbody>();
        rb->setGravityScale(0);
        rb->setVelocity({5, 0});
        auto& log = mover.addComponent<ContactLog>();
        log.heard = &heard;
        log.steps = &steps;
        w.run(90);
        ASSERT_EQ(count(heard, "triggerEnter"), 1);
        ASSERT_EQ(count(heard, "triggerExit"), 1);
        EXPECT_EQ(count(heard, "collisionEnter"), 0);
        // Every step from the begin up to the end brings exactly one persist.
        int64_t enter = -1, exit = -1;
        std::vector<int64_t> stays;
        for (auto& h : heard) {
            if (h.what == "triggerEnter") enter = h.step;
            if (h.what == "triggerExit") exit = h.step;
            if (h.what == "triggerStay") stays.push_back(h.step);
        }
        ASSERT_GT(exit, enter + 2);
        ASSERT_EQ(int64_t(stays.size()), exit - enter - 1);
        for (size_t i = 0; i < stays.size(); ++i) EXPECT_EQ(stays[i], enter + 1 + int64_t(i));
        // About 1.5 m of overlap at 5 m/s.
        EXPECT_NEAR(double(exit - enter) * step, 0.3, 0.05);
        // The other side hears the same, about the mover.
        EXPECT_EQ(count(zoneHeard, "triggerEnter", "Mover"), 1);
        EXPECT_EQ(count(zoneHeard, "triggerStay", "Mover"), int(stays.size()));
        EXPECT_EQ(count(zoneHeard, "triggerExit", "Mover"), 1);
        EXPECT_EQ(heard.front().tag, "Untagged");
    }
}

TEST(Contact, HandlerRemovingBothObjectsStopsTheReports) {
    World w;
    w.e.setPhysicsStep(0.005f);  // several steps per frame: the removal is only at the frame's end
    std::vector<Heard> heard, groundHeard;
    auto& ground = w.box("Ground", {0, 0}, {10, 1}, false);
    ground.setTag("Ground");
    auto& gl = ground.addComponent<ContactLog>();
    gl.heard = &groundHeard;
    auto& a = w.box("A", {0, 1.6f}, {1, 1}, true);
    auto& b = w.box("B", {0, 3.0f}, {1, 1}, true);
    auto& la = a.addComponent<ContactLog>();
    la.heard = &heard;
    auto& lb = b.addComponent<ContactLog>();
    lb.heard = &heard;
    EngineCore* e = &w.e;
    la.onHit = [e, &a, &b](const Contact&) {
        e->destroy(a);
        e->destroy(b);
        // A handler may also add bodies and objects.
        e->createObject("Debris").addComponent<Rigidbody>();
    };
    w.run(120);
    EXPECT_EQ(w.e.find("A"), nullptr);
    EXPECT_EQ(w.e.find("B"), nullptr);
    EXPECT_EQ(heard.size(), 1u);  // A's first begin; nothing after, to A or B
    EXPECT_EQ(count(groundHeard, "collisionStay", "A"), 0);
    EXPECT_LE(count(groundHeard, "collisionEnter", "A"), 1);
    // The ground is told the contact ended (A may be gone by then, so only its tag is left).
    EXPECT_EQ(count(groundHeard, "collisionEnter"), count(groundHeard, "collisionExit"));
    EXPECT_NE(w.e.find("Debris"), nullptr);
}

// A handler that steps the world again (nothing in the game does) leaves the reports of the step that
// called it whole: the ground still hears the rest of them, and the pairs go on.
TEST(Contact, AHandlerSteppingTheWorldLeavesTheOuterReportsWhole) {
    World w;
    std::vector<Heard> groundHeard;
    auto& ground = w.box("Ground", {0, 0}, {10, 1}, false);
    ground.addComponent<ContactLog>().heard = &groundHeard;
    auto& a = w.box("A", {-2, 1.2f}, {1, 1}, true);
    w.box("B", {2, 1.2f}, {1, 1}, true);
    auto& la = a.addComponent<ContactLog>();
    int nested = 0;
    PhysicsSystem* physics = w.physics;
    EngineCore* e = &w.e;
    la.onHit = [&nested, physics, e](const Contact&) {
        if (nested++ < 2) physics->physicsStep(*e, 0.02f);
    };
    w.run(60);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(count(groundHeard, "collisionEnter", "A"), 1);
    EXPECT_EQ(count(groundHeard, "collisionEnter", "B"), 1);
    EXPECT_GT(count(groundHeard, "collisionStay", "A"), 10);
    EXPECT_GT(count(groundHeard, "collisionStay", "B"), 10);
    EXPECT_EQ(count(groundHeard, "collisionExit"), 0);
}

TEST(Contact, LayersKeepAnArrowOffItsArcher) {
    World w;
    auto& settings = w.e.createObject("Physics").addComponent<PhysicsSettings>();
    settings.layers = {"Player", "PlayerArrow"};
    settings.ignore = {{"PlayerArrow", "Player"}};
    w.physics->applySettings(settings);
    std::vector<Heard> heard;
    auto& archer = w.box("Archer", {0, 0}, {1, 2}, true);
    archer.getComponent<BoxCollider>()->layer = "Player";
    archer.getComponent<Rigidbody>()->setBodyType(BodyType::Static);
    auto& target = w.box("Target", {6, 0}, {1, 2}, false);
    target.setTag("enemy");
    auto& arrow = w.box("Arrow", {0, 0}, {0.6f, 0.1f}, true);  // loosed from inside the archer
    arrow.getComponent<BoxCollider>()->layer = "PlayerArrow";
    auto* rb = arrow.getComponent<Rigidbody>();
    rb->setGravityScale(0);
    rb->setContinuous(true);
    rb->setVelocity({20, 0});
    arrow.addComponent<ContactLog>().heard = &heard;
    w.run(60);
    EXPECT_EQ(count(heard, "collisionEnter", "Archer"), 0);
    EXPECT_EQ(count(heard, "collisionEnter", "Target"), 1);
    EXPECT_FALSE(w.physics->layersCollide("PlayerArrow", "Player"));
    EXPECT_TRUE(w.physics->layersCollide("PlayerArrow", "Default"));
}

TEST(Contact, ContinuousTriggerCountsWhatItCrossesInOneStep) {
    World w;
    std::vector<Heard> heard;
    w.box("Thin", {5, 0}, {0.2f, 2}, false).setTag("enemy");
    auto& arrow = w.box("Piercing", {0, 0}, {0.3f, 0.05f}, true, true);
    auto* rb = arrow.getComponent<Rigidbody>();
    rb->setGravityScale(0);
    rb->setContinuous(true);
    rb->setVelocity({60, 0});  // 1.2 m a step: never overlapping the 0.2 m body at a step's end
    arrow.addComponent<ContactLog>().heard = &heard;
    w.run(30);
    EXPECT_EQ(count(heard, "triggerEnter", "Thin"), 1);
    EXPECT_EQ(count(heard, "triggerExit", "Thin"), 1);
    EXPECT_GT(arrow.position().x, 10);  // a trigger stops nothing
}

// A still trigger zone and a body floating in it, tagged "Player".
struct ZoneAndPlayer {
    Object& zone;
    Object& player;
};
ZoneAndPlayer zoneWithPlayer(World& w) {
    auto& zone = w.box("Zone", {0, 0}, {2, 2}, false, true);
    auto& player = w.box("Player", {0, 0}, {1, 1}, true);
    player.getComponent<Rigidbody>()->setGravityScale(0);
    player.setTag("Player");
    return {zone, player};
}

// What a side of a contact carries is kept between steps: a listener that comes while two colliders touch,
// on the collider's object or on its body's, still hears every step from the next one on.
TEST(Contact, ListenersThatComeMidContactHearTheNextStep) {
    for (bool onBody : {false, true}) {
        SCOPED_TRACE(onBody);
        World w;
        std::vector<Heard> heard;
        auto [zone, player] = zoneWithPlayer(w);
        auto& feet = w.e.createObject("Feet", &player);
        feet.addComponent<BoxCollider>().size = {0.5f, 0.5f};
        w.run(3);
        ASSERT_TRUE(zone.getComponent<BoxCollider>()->isTouching(*feet.getComponent<BoxCollider>()));
        (onBody ? player : feet).addComponent<ContactLog>().heard = &heard;
        w.run(2);
        EXPECT_EQ(count(heard, "triggerEnter"), 0);
        EXPECT_GE(count(heard, "triggerStay", "Zone"), 2);
    }
}

// At its third stay, gives its own object a listener for `heard`.
struct AddsAListener : Component {
    std::vector<Heard>* heard = nullptr;
    int stays = 0;
    void onTriggerStay(const Contact&) override {
        if (++stays == 3) object().addComponent<ContactLog>().heard = heard;
    }
};

// A handler that adds a listener next to itself leaves the report going on to the listeners after it;
// the new one hears from the next step on.
TEST(Contact, AListenerAddedByANeighbourHearsFromTheNextStep) {
    World w;
    std::vector<Heard> after, added;
    auto [zone, player] = zoneWithPlayer(w);
    zone.addComponent<Rigidbody>().setBodyType(BodyType::Kinematic);  // not a hook: passed over
    auto& adder = zone.addComponent<AddsAListener>();
    adder.heard = &added;
    zone.addComponent<ContactLog>().heard = &after;
    w.run(10);
    ASSERT_GT(adder.stays, 4);
    EXPECT_EQ(count(after, "triggerStay", "Player"), adder.stays);
    EXPECT_EQ(count(added, "triggerStay", "Player"), adder.stays - 3);
}

TEST(Contact, DisablingAColliderEndsItsContacts) {
    World w;
    std::vector<Heard> heard;
    auto [zone, player] = zoneWithPlayer(w);
    zone.addComponent<ContactLog>().heard = &heard;
    w.run(5);
    ASSERT_EQ(count(heard, "triggerEnter", "Player"), 1);
    player.getComponent<BoxCollider>()->setEnabled(false);
    w.run(5);
    EXPECT_EQ(count(heard, "triggerExit", "Player"), 1);
    int stays = count(heard, "triggerStay");
    w.run(5);
    EXPECT_EQ(count(heard, "triggerStay"), stays);
    player.getComponent<BoxCollider>()->setEnabled(true);
    w.run(2);
    EXPECT_EQ(count(heard, "triggerEnter", "Player"), 2);
    EXPECT_EQ(heard.back().tag, "Player");
}

// Removes its object in the frame tick, after the physics: the end of its contacts is told at the next
// step, when the object is gone.
struct Vanish : Component {
    bool go = false;
    void update() override {
        if (go) engine().destroy(object());
    }
};

// That end names the object by the tag it had last, also when the tag changed while the two touched.
TEST(Contact, AnEndAfterRemovalCarriesTheLastTag) {
    World w;
    std::vector<Heard> heard;
    auto [zone, player] = zoneWithPlayer(w);
    auto& vanish = player.addComponent<Vanish>();
    zone.addComponent<ContactLog>().heard = &heard;
    w.run(3);
    ASSERT_EQ(count(heard, "triggerEnter", "Player"), 1);
    player.setTag("Ghost");
    w.run(2);
    EXPECT_EQ(heard.back().tag, "Ghost");
    vanish.go = true;
    w.run(3);
    ASSERT_EQ(count(heard, "triggerExit"), 1);
    auto exit =
        std::find_if(heard.begin(), heard.end(), [](const Heard& h) { return h.what == "triggerExit"; });
    EXPECT_EQ(exit->other, "(gone)");
    EXPECT_EQ(exit->tag, "Ghost");
}

// A child trigger ahead of an enemy faces the other way once the enemy's x scale is negated.
TEST(Contact, MirroredObjectsMirrorTheirColliders) {
    World w;
    std::vector<Heard> heard;
    auto& enemy = w.box("Enemy", {0, 0}, {1, 2}, true);
    enemy.getComponent<Rigidbody>()->setBodyType(BodyType::Kinematic);
    auto& zone = w.e.createObject("Detect", &enemy);
    auto& sensor = zone.addComponent<BoxCollider>();
    sensor.isTrigger = true;
    sensor.offset = {2.5f, 0};
    sensor.size = {2, 1};
    zone.addComponent<ContactLog>().heard = &heard;
    for (float x : {3.0f, -3.0f}) {
        auto& dummy = w.box(x > 0 ? "Right" : "Left", {x, 0}, {0.5f, 0.5f}, true);
        dummy.getComponent<Rigidbody>()->setGravityScale(0);
    }
    w.run(3);
    EXPECT_GT(count(heard, "triggerStay", "Right"), 0);
    EXPECT_EQ(count(heard, "triggerEnter", "Left"), 0);
    Vec3 s = enemy.localScale();
    enemy.setLocalScale({-s.x, s.y, s.z});
    w.run(3);
    EXPECT_EQ(count(heard, "triggerExit", "Right"), 1);
    EXPECT_EQ(count(heard, "triggerEnter", "Left"), 1);
}

TEST(Contact, CollisionsNameTheBodysObjectTriggersTheCollidersOwn) {
    World w;
    std::vector<Heard> heard;
    auto& player = w.e.createObject("Player");
    player.setTag("Player");
    player.setPosition({0, 2, 0});
    player.addComponent<Rigidbody>();
    auto& feet = w.e.createObject("Feet", &player);
    feet.setTag("Feet");
    auto& legs = feet.addComponent<BoxCollider>();
    legs.size = {1, 1};
    feet.addComponent<ContactLog>().heard = &heard;
    auto& floor = w.box("Floor", {0, 0}, {10, 1}, false);
    auto& fl = floor.addComponent<ContactLog>();
    std::vector<Heard> floorHeard;
    fl.heard = &floorHeard;
    w.run(60);
    ASSERT_GE(count(floorHeard, "collisionEnter"), 1);
    EXPECT_EQ(floorHeard.front().other, "Player");  // the body's object
    EXPECT_EQ(floorHeard.front().tag, "Player");
    EXPECT_EQ(count(heard, "collisionEnter", "Floor"), 1);  // the child collider's own object hears it
    EXPECT_NEAR(player.position().y, 1, 0.05f);
}

// Feet moved from one body to another mid-contact are named by their new body from then on, though no
// body came or went.
TEST(Contact, CollisionsNameTheBodyAColliderWasMovedTo) {
    World w;
    std::vector<Heard> heard;
    auto& floor = w.box("Floor", {0, 0}, {20, 1}, false);
    floor.addComponent<ContactLog>().heard = &heard;
    auto& first = w.e.createObject("First");
    first.setTag("First");
    first.setPosition({-5, 1, 0});
    first.addComponent<Rigidbody>().setFreezeRotation(true);
    auto& second = w.e.createObject("Second");
    second.setTag("Second");
    second.setPosition({5, 1, 0});
    auto& hover = second.addComponent<Rigidbody>();
    hover.setGravityScale(0);
    hover.setFreezeRotation(true);
    auto& feet = w.e.createObject("Feet", &first);
    feet.addComponent<BoxCollider>().size = {1, 1};
    w.run(30);
    ASSERT_GE(count(heard, "collisionStay", "First"), 1);
    feet.setParent(&second, false);
    heard.clear();
    w.run(10);
    EXPECT_EQ(count(heard, "collisionStay", "First"), 0);
    ASSERT_GE(count(heard, "collisionStay", "Second"), 1);
    EXPECT_EQ(heard.back().tag, "Second");
}

}  // namespace

namespace {

// A gate or a trap moved from code (no body of its own) carries its trigger along.
TEST(Contact, CollidersWithoutBodiesFollowTheirObject) {
    World w;
    std::vector<Heard> heard;
    auto& gate = w.box("Gate", {10, 0}, {1, 1}, false, true);
    gate.addComponent<ContactLog>().heard = &heard;
    auto& player = w.box("Player", {0, 0}, {1, 1}, true);
    player.getComponent<Rigidbody>()->setBodyType(BodyType::Kinematic);
    w.run(3);
    EXPECT_EQ(count(heard, "triggerEnter"), 0);
    gate.setPosition({0.5f, 0, 0});
    w.run(2);
    EXPECT_EQ(count(heard, "triggerEnter", "Player"), 1);
    EXPECT_TRUE(gate.getComponent<BoxCollider>()->isTouching(*player.getComponent<BoxCollider>()));
}

// A kinematic platform moved from code pushes the crate standing on it.
TEST(Contact, KinematicBodiesMovedFromCodePush) {
    World w;
    auto& platform = w.box("Platform", {0, 0}, {4, 0.5f}, true);
    platform.getComponent<Rigidbody>()->setBodyType(BodyType::Kinematic);
    auto& crate = w.box("Crate", {0, 0.8f}, {1, 1}, true);
    w.run(30);
    ASSERT_NEAR(crate.position().y, 0.75f, 0.03f);
    for (int i = 0; i < 60; ++i) {
        platform.setPosition({0, 0.02f * float(i + 1), 0});
        w.e.frame(kFrame);
    }
    EXPECT_NEAR(platform.position().y, 1.2f, 1e-4f);
    EXPECT_NEAR(crate.position().y, 1.95f, 0.05f);
    EXPECT_NEAR(crate.position().x, 0, 0.05f);
}

}  // namespace

namespace {

// A collider with no body that code moves every frame (a shield carried by its bearer) keeps blocking and
// touching where it is now: its still body is rebuilt, never reused after it was freed.
TEST(Contact, ABodilessColliderMovedEveryFrameGoesWithItsObject) {
    World w;
    std::vector<Heard> heard;
    auto& shield = w.box("Shield", {0, 0}, {4, 1}, false);
    auto& ball = w.box("Ball", {2.5f, 3}, {0.4f, 0.4f}, true);
    auto& log = ball.addComponent<ContactLog>();
    log.heard = &heard;
    for (int i = 0; i < 60; ++i) {
        shield.setPosition({0.02f * float(i), 0, 0});  // it reaches under the ball before the ball gets there
        w.run(1);
    }
    EXPECT_EQ(count(heard, "collisionEnter", "Shield"), 1)
        << "the ball lands on the shield where it stands now";
    EXPECT_GT(ball.position().y, 0.5f);
}

}  // namespace

namespace {

// A collider on a child that moves within its body every step (a bow on an animated arm) is found where it
// is now, even on a body the world never moves itself (a static one, which never touches a still trigger).
TEST(Contact, AColliderMovingWithinItsBodyTouchesWhereItIsNow) {
    struct Case {
        BodyType type;
        int enteredAt, exitedAt;  // -1: never
    };
    // Its right edge passes the zone's left one at step 24 and is told after that step's contacts; its left
    // edge leaves the zone at step 36.
    for (Case k : {Case{BodyType::Static, -1, -1}, Case{BodyType::Kinematic, 25, 37},
                   Case{BodyType::Dynamic, 25, 37}}) {
        SCOPED_TRACE(int(k.type));
        World w;
        std::vector<Heard> heard;
        auto& zone = w.box("Zone", {3, 0}, {1, 1}, false, true);
        zone.addComponent<ContactLog>().heard = &heard;
        auto& archer = w.e.createObject("Archer");
        auto& rb = archer.addComponent<Rigidbody>();
        rb.setBodyType(k.type);
        rb.setGravityScale(0);
        auto& bow = w.e.createObject("Bow");
        bow.setParent(&archer);
        bow.addComponent<BoxCollider>().size = {0.2f, 1};
        int enteredAt = -1, exitedAt = -1;
        for (int i = 0; i <= 40; ++i) {
            bow.setLocalPosition({0.05f + 0.1f * float(i), 0, 0});
            w.run(1);
            if (enteredAt < 0 && count(heard, "triggerEnter", "Bow")) enteredAt = i;
            if (exitedAt < 0 && count(heard, "triggerExit", "Bow")) exitedAt = i;
        }
        EXPECT_EQ(enteredAt, k.enteredAt);
        EXPECT_EQ(exitedAt, k.exitedAt);
        EXPECT_EQ(count(heard, "triggerEnter"), k.enteredAt < 0 ? 0 : 1);
        auto hit = w.physics->raycast({4, 5}, {0, -1}, 10, false);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object.get(), &bow);
        EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
    }
}

}  // namespace

namespace {

// A fast body stopped by a wall within a step still tells the trigger its sensor crossed before the wall.
TEST(Contact, AFastSensorStoppedByAWallCountsWhatItCrossedFirst) {
    World w;
    std::vector<Heard> heard;
    w.box("Thin", {5, 0}, {0.1f, 2}, false, true);
    w.box("Wall", {6.2f, 0}, {0.2f, 4}, false);
    auto& runner = w.box("Runner", {0, 0}, {0.5f, 0.5f}, true);
    auto* rb = runner.getComponent<Rigidbody>();
    rb->setGravityScale(0);
    rb->setContinuous(true);
    rb->setVelocity({72, 6});  // 1.44 m a step, a little upward
    auto& nose = w.e.createObject("Nose", &runner);
    auto& sensor = nose.addComponent<BoxCollider>();
    sensor.isTrigger = true;
    sensor.size = {0.2f, 0.2f};
    nose.addComponent<ContactLog>().heard = &heard;
    w.run(20);
    EXPECT_EQ(count(heard, "triggerEnter", "Thin"), 1);
    EXPECT_LT(runner.position().x, 6.2f);  // the wall held it
}

}  // namespace

namespace {

// A collider left alone for a while is still found where it is after a change that moves none of its own
// transforms: a new parent elsewhere, or a new size.
TEST(Contact, ARestingColliderFollowsANewParentAndANewSize) {
    struct Case {
        const char* what;
        bool reparent;
        float width;
        float hitX;  // where a downward ray must hit the plank after the change
    } cases[] = {{"new parent", true, 1, 10}, {"new size", false, 6, 2.5f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        World w;
        // Two changes to Left, one to Right: under Right, after its own parent change, the plank's
        // versions add up to what they did under Left.
        auto& left = w.e.createObject("Left");
        left.setLocalPosition({1, 0, 0});
        left.setLocalPosition({0, 0, 0});
        auto& right = w.e.createObject("Right");
        right.setLocalPosition({10, 0, 0});
        auto& plank = w.e.createObject("Plank", &left);
        auto& box = plank.addComponent<BoxCollider>();
        box.size = {1, 0.2f};
        w.run(10);
        ASSERT_TRUE(w.physics->raycast({0, 5}, {0, -1}, 10, false).has_value());
        if (k.reparent) plank.setParent(&right, false);
        box.size = {k.width, 0.2f};
        w.run(1);
        auto hit = w.physics->raycast({k.hitX, 5}, {0, -1}, 10, false);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object.get(), &plank);
    }
}

// A collider left in place still takes a change to its flags at the next step.
TEST(Contact, ARestingColliderTakesNewFlags) {
    World w;
    auto& plank = w.box("Plank", {0, 0}, {2, 0.2f}, false);
    auto& box = *plank.getComponent<BoxCollider>();
    w.run(10);
    auto solidHit = [&] { return w.physics->raycast({0, 5}, {0, -1}, 10, false).has_value(); };
    ASSERT_TRUE(solidHit());
    box.isTrigger = true;
    w.run(1);
    EXPECT_FALSE(solidHit());
    EXPECT_TRUE(w.physics->raycast({0, 5}, {0, -1}, 10, true).has_value());
    box.isTrigger = false;
    w.run(1);
    EXPECT_TRUE(solidHit());
}

// A collider moved from code on a body in flight (whose stepped place is written back every step) is found
// where it was put.
TEST(Contact, AColliderMovedOnABodyInFlightIsFoundWhereItIsNow) {
    World w;
    auto& archer = w.e.createObject("Archer");
    auto& rb = archer.addComponent<Rigidbody>();
    rb.setGravityScale(0);
    rb.setVelocity({1, 0});
    auto& probe = w.e.createObject("Probe", &archer);
    probe.addComponent<BoxCollider>().size = {0.2f, 0.2f};
    w.run(10);
    auto hitAt = [&](float y) {
        auto hit = w.physics->raycast({-5, y}, {1, 0}, 20, false);
        return hit && hit->object.get() == &probe;
    };
    ASSERT_TRUE(hitAt(0));
    probe.setLocalPosition({0, 3, 0});
    w.run(1);
    EXPECT_TRUE(hitAt(3));
    EXPECT_FALSE(hitAt(0));
    EXPECT_GT(archer.position().x, 0.1f);  // still in flight
}

// Gives the other party a listener when a trigger contact begins.
struct GiveListener : Component {
    std::vector<Heard>* heard = nullptr;
    void onTriggerEnter(const Contact& c) override {
        if (Object* o = c.other.get()) o->addComponent<ContactLog>().heard = heard;
    }
};

// A listener added while two colliders touch hears the contact from then on, also one added by the other
// side's handler of the same report.
TEST(Contact, AListenerAddedDuringAContactHearsItGoOn) {
    World w;
    std::vector<Heard> heard, given;
    auto& zone = w.box("Zone", {0, 0}, {2, 2}, false, true);
    zone.addComponent<GiveListener>().heard = &given;
    auto& player = w.box("Player", {0, 0}, {1, 1}, true);
    player.getComponent<Rigidbody>()->setGravityScale(0);
    w.run(5);
    EXPECT_EQ(count(given, "triggerEnter", "Zone"), 1);
    EXPECT_GE(count(given, "triggerStay", "Zone"), 1);
    zone.addComponent<ContactLog>().heard = &heard;
    w.run(2);
    EXPECT_EQ(count(heard, "triggerEnter"), 0);
    EXPECT_GE(count(heard, "triggerStay", "Player"), 1);
}

}  // namespace

namespace {

// Writes down where and how each collision was told.
struct ContactGeometry : qf::Component {
    struct Told {
        std::string what;
        Vec2 point, normal, relativeVelocity;
    };
    std::vector<Told> told;
    void onCollisionEnter(const Contact& c) override {
        told.push_back({"enter", c.point, c.normal, c.relativeVelocity});
    }
    void onCollisionStay(const Contact& c) override {
        told.push_back({"stay", c.point, c.normal, c.relativeVelocity});
    }
    void onCollisionExit(const Contact& c) override {
        told.push_back({"exit", c.point, c.normal, c.relativeVelocity});
    }
};

// A box lands on a floor, rests, and is lifted off: both sides are told the point between them, the normal
// from the other towards themselves and the other's velocity less their own; the end carries the last
// touching step's point.
// (The velocities are the ones after the step, when the solver has already stopped the fall.)
TEST(Contact, CollisionsCarryPointNormalAndRelativeVelocity) {
    World w;
    auto& floor = w.box("Floor", {0, 0}, {10, 1}, false);
    auto& crate = w.box("Crate", {0, 2}, {1, 1}, true);
    auto& onFloor = floor.addComponent<ContactGeometry>();
    auto& onCrate = crate.addComponent<ContactGeometry>();
    w.run(60);
    ASSERT_FALSE(onCrate.told.empty());
    const auto& enter = onCrate.told.front();
    EXPECT_EQ(enter.what, "enter");
    EXPECT_NEAR(enter.point.x, 0, 0.05f);
    EXPECT_NEAR(enter.point.y, 0.5f, 0.05f);
    EXPECT_NEAR(enter.normal.x, 0, 1e-4f);
    EXPECT_NEAR(enter.normal.y, 1, 1e-4f);
    ASSERT_FALSE(onFloor.told.empty());
    const auto& floorEnter = onFloor.told.front();
    EXPECT_EQ(floorEnter.point, enter.point);
    EXPECT_EQ(floorEnter.normal, -enter.normal);
    EXPECT_EQ(floorEnter.relativeVelocity, -enter.relativeVelocity);
    ASSERT_EQ(onCrate.told.back().what, "stay");
    // Pushed along the floor: the still floor moves backwards as the crate sees it.
    crate.getComponent<Rigidbody>()->setVelocity({2, 0});
    w.run(2);  // at least one step
    ASSERT_EQ(onCrate.told.back().what, "stay");
    EXPECT_LT(onCrate.told.back().relativeVelocity.x, -1.0f);
    EXPECT_EQ(onFloor.told.back().relativeVelocity, -onCrate.told.back().relativeVelocity);
    Vec2 lastPoint = onCrate.told.back().point;
    crate.setPosition({0, 5, 0});
    w.run(2);
    ASSERT_EQ(onCrate.told.back().what, "exit");
    EXPECT_EQ(onCrate.told.back().point, lastPoint);
    EXPECT_EQ(onCrate.told.back().normal, onCrate.told[onCrate.told.size() - 2].normal);
}

}  // namespace

namespace {

// A layer name edited in place to another of the same length (any length, the change anywhere in it) is
// seen at the next step: a crate resting on the floor falls through once its layer ignores the floor's.
TEST(Contact, ALayerNameEditedInPlaceTakesEffect) {
    struct Case {
        std::string from, to;
    };
    for (const Case& k : std::vector<Case>{{"Abc", "Abd"},
                                           {"Abcd", "Xbcd"},
                                           {"Layer", "Laxer"},
                                           {"Layer0X1", "Layer0X2"},
                                           {"Layer0X01", "Layer1X01"},
                                           {"LayerNumber00001", "LayerNumber00002"},
                                           {"LongLayerName0001", "LongLayerName0002"}}) {
        SCOPED_TRACE(k.from);
        World w;
        auto& settings = w.e.createObject("Physics").addComponent<PhysicsSettings>();
        settings.layers = {k.from, k.to, "Floor"};
        settings.ignore = {{k.to, "Floor"}};
        w.physics->applySettings(settings);
        w.box("Floor", {0, 0}, {20, 1}, false).getComponent<BoxCollider>()->layer = "Floor";
        auto& crate = w.box("Crate", {0, 2}, {1, 1}, true);
        std::string& layer = crate.getComponent<BoxCollider>()->layer;
        layer = k.from;
        w.run(60);
        EXPECT_NEAR(crate.position().y, 1, 0.05f);
        for (size_t i = 0; i < layer.size(); ++i) layer[i] = k.to[i];
        w.run(60);
        EXPECT_LT(crate.position().y, 0);
    }
}

}  // namespace

namespace {

// A new layer table reaches colliders at rest, where their layer's place in it moved or is gone: a crate
// resting on the floor falls through once the new table has its layer ignore the floor's.
TEST(Contact, ANewLayerTableReachesCollidersAtRest) {
    World w;
    auto& settings = w.e.createObject("Physics").addComponent<PhysicsSettings>();
    settings.layers = {"A", "B", "C", "Crate", "Floor"};
    w.physics->applySettings(settings);
    w.box("Floor", {0, 0}, {20, 1}, false).getComponent<BoxCollider>()->layer = "Floor";
    auto& crate = w.box("Crate", {0, 2}, {1, 1}, true);
    crate.getComponent<BoxCollider>()->layer = "Crate";
    w.run(60);
    EXPECT_NEAR(crate.position().y, 1, 0.05f);
    settings.layers = {"Crate", "Floor"};
    settings.ignore = {{"Crate", "Floor"}};
    w.physics->applySettings(settings);
    w.run(60);
    EXPECT_LT(crate.position().y, 0);
}

}  // namespace
