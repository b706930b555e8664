// Traps, gates and shuttling platforms in a small physics world.
#include <gtest/gtest.h>

#include "LevelWorld.h"
#include "game/levels/Gate.h"
#include "game/levels/flyingPlatform.h"
#include "game/levels/trap.h"

using leveltest::LevelWorld;

namespace {

struct TrapCase {
    game::trap::type type;
    float bodyAfterHalfSecond;  // 1: a body after 0.5 s
    float gravityScale;
};

class Traps : public testing::TestWithParam<TrapCase> {};

TEST_P(Traps, ATrapTouchedTwiceDropsOnce) {
    LevelWorld w;
    auto& t = w.triggerAt("Trap", {0, 5, 0});
    auto& floor = w.e.createObject("Floor", &t);
    floor.addComponent<qf::BoxCollider>().size = {3, 0.3f};
    auto& tr = t.addComponent<game::trap>();
    tr.traptype = GetParam().type;
    w.frames(1);

    // In, out and in again within the delay.
    w.player->setPosition({0, 5, 0});
    w.frames(6);
    w.player->setPosition({-50, 0, 0});
    w.frames(6);
    w.player->setPosition({0, 5, 0});
    w.frames(6);
    EXPECT_TRUE(tr.isActivate);
    EXPECT_EQ(t.getComponents<qf::Rigidbody>().size(), size_t(GetParam().bodyAfterHalfSecond));
    w.seconds(1);
    auto bodies = t.getComponents<qf::Rigidbody>();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]->mass(), 1000);
    EXPECT_EQ(bodies[0]->gravityScale(), GetParam().gravityScale);
    EXPECT_LT(t.position().y, 5);
    // The delayed drop lets go of its floor; the one that falls at once keeps it.
    EXPECT_EQ(floor.getComponent<qf::BoxCollider>()->enabled(), GetParam().type == game::trap::type::type2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Traps,
                         testing::Values(TrapCase{game::trap::type::type2, 1, 1},
                                         TrapCase{game::trap::type::type3, 0, 5}),
                         [](const testing::TestParamInfo<TrapCase>& i) {
                             return i.param.type == game::trap::type::type2 ? "FallsAtOnce" : "FallsLater";
                         });

TEST(Traps, AShieldedPlayerSetsOffNoTrap) {
    LevelWorld w;
    auto& t = w.triggerAt("Trap", {0, 0, 0});
    auto& tr = t.addComponent<game::trap>();
    tr.traptype = game::trap::type::type2;
    w.player->setTag("invisible");
    w.player->setPosition({0, 0, 0});
    w.frames(10);
    EXPECT_FALSE(tr.isActivate);
    EXPECT_EQ(t.getComponent<qf::Rigidbody>(), nullptr);
}

// A lift: up to the point, half a second's rest, back down.
struct GateRig {
    LevelWorld w;
    qf::Object* gate;
    game::Gate* g;
    explicit GateRig(float speed) {
        gate = &w.triggerAt("Gate", {0, 0, 0});
        gate->addComponent<qf::Rigidbody>().setBodyType(qf::BodyType::Kinematic);
        g = &gate->addComponent<game::Gate>();
        g->movePoint = &w.point("Top", {0, 3, 0});
        g->speed = speed;
        w.frames(1);
    }
};

TEST(Gates, AGateThePlayerLeavesMidTripStillComesBack) {
    GateRig r(0.05f);
    r.w.player->setPosition({0, 0, 0});
    r.w.frames(3);
    EXPECT_TRUE(r.g->moving());
    r.w.player->setPosition({-50, 0, 0});  // gone after a few frames of the trip
    r.w.frames(57);                        // 3 units at 0.05 a frame
    EXPECT_NEAR(r.gate->position().y, 3, 0.11f);
    r.w.seconds(0.5);
    EXPECT_NEAR(r.gate->position().y, 3, 0.11f);  // resting at the top
    r.w.frames(65);
    EXPECT_NEAR(r.gate->position().y, 0, 0.11f);
    EXPECT_FALSE(r.g->moving());
    r.w.frames(30);
    EXPECT_NEAR(r.gate->position().y, 0, 0.11f);  // and stays
}

TEST(Gates, AGateWhoseStepOvershootsItsLimitStillEndsOnTheSpot) {
    // 0.7 a frame never lands within 0.1 of 3 by whole steps; the last one is cut short.
    GateRig r(0.7f);
    r.w.player->setPosition({0, 0, 0});
    r.w.frames(3);
    r.w.player->setPosition({-50, 0, 0});
    r.w.seconds(2);
    EXPECT_FALSE(r.g->moving());
    EXPECT_NEAR(r.gate->position().y, 0, 1e-4f);
}

struct PlatformRig {
    LevelWorld w;
    qf::Object* plat;
    game::flyingPlatform* fp;
    qf::Rigidbody* rb;
    PlatformRig(qf::Vec3 from, qf::Vec3 to, bool vertical, qf::BodyType body = qf::BodyType::Kinematic) {
        plat = &w.e.createObject("Platform");
        plat->setPosition({100, 100, 0});
        rb = &plat->addComponent<qf::Rigidbody>();
        rb->setBodyType(body);
        plat->addComponent<qf::BoxCollider>();
        fp = &plat->addComponent<game::flyingPlatform>();
        fp->startPos = &w.point("From", from);
        fp->stopPos = &w.point("To", to);
        fp->rb = rb;
        fp->isvertical = vertical;
        fp->speed = 4;
    }
};

TEST(Platforms, APlatformShuttlesBetweenItsEnds) {
    struct Case {
        bool vertical;
        qf::Vec3 to;
    };
    for (Case c : {Case{false, {8, 0, 0}}, Case{true, {0, 8, 0}}}) {
        PlatformRig r({0, 0, 0}, c.to, c.vertical);
        auto along = [&] { return c.vertical ? r.plat->position().y : r.plat->position().x; };
        r.w.frames(1);
        EXPECT_FALSE(r.fp->faceleft);  // heading for the far end from the first frame
        float lo = 1e9f, hi = -1e9f;
        bool turnedBack = false;
        for (int i = 0; i < 60 * 6; ++i) {
            r.w.frames(1);
            lo = std::min(lo, along());
            hi = std::max(hi, along());
            if (r.fp->faceleft) turnedBack = true;
        }
        EXPECT_TRUE(turnedBack) << c.vertical;
        EXPECT_GT(hi, 7.9f) << c.vertical;
        EXPECT_LT(hi, 8.5f) << c.vertical;
        EXPECT_GT(lo, -0.5f) << c.vertical;
        // Off its axis it never moves.
        EXPECT_NEAR(c.vertical ? r.plat->position().x : r.plat->position().y, 0, 1e-3f) << c.vertical;
    }
}

TEST(Platforms, APlatformWithItsEndToTheLeftLeavesForGood) {
    PlatformRig r({0, 0, 0}, {-8, 0, 0}, false);
    r.w.seconds(4);
    EXPECT_GT(r.plat->position().x, 12);  // right, away from both points, at about 4 a second
    EXPECT_FALSE(r.fp->faceleft);
}

TEST(Platforms, AStaticPlatformStaysButItsFacingFollowsTheTarget) {
    PlatformRig r({0, 0, 0}, {8, 0, 0}, false, qf::BodyType::Static);
    r.w.seconds(1);
    EXPECT_EQ(r.plat->position(), qf::Vec3(0, 0, 0));
    EXPECT_FALSE(r.fp->faceleft);
}

TEST(Platforms, APlayerStandingOnAPlatformTravelsWithIt) {
    PlatformRig r({0, 0, 0}, {8, 0, 0}, false);
    r.plat->getComponent<qf::BoxCollider>()->size = {3, 0.3f};
    // No friction: the player's own movement, not the platform's surface, sets its speed over the ground.
    r.w.player->getComponent<qf::BoxCollider>()->friction = 0;
    auto* body = r.w.player->getComponent<qf::Rigidbody>();
    body->setGravityScale(1);
    body->setFreezeRotation(true);
    r.w.player->setPosition({0, 0.66f, 0});
    r.w.seconds(1.5);
    float onIt = r.w.player->position().x - r.plat->position().x;
    EXPECT_GT(r.plat->position().x, 4);
    EXPECT_NEAR(onIt, 0, 0.3f);  // carried, not left behind
    EXPECT_GT(r.w.player->position().y, 0.3f);
}

}  // namespace
