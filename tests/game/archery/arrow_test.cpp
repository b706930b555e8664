/*
 * Runs whole engine frames and checks how arrows launch, fly, hit and multiply. An arrow comes
 * either from a full draw and release of the bow, where the launch itself is under test, or from
 * loose, where only type, angle and length matter. An arrow from loose launches during the next
 * frame, so velocity and cues mean nothing until one has run. The flight tests turn the arrow's
 * count of physics steps into flight time and compare with the launch formula.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ArcheryRig.h"

using namespace archerytest;
using game::bowScriptProbe;
using qf::Vec2;

namespace {

constexpr float kPhysicsStep = 0.02f;
constexpr float kArrowGravity = 9.81f * game::arrow::kGravityScale;

// The remainder folds the gap into -180 to 180, so equal headings written a full turn apart count
// as equal: 210 against -150 gives 0, and 359 against 1 gives 2.
float angleDiff(float a, float b) {
    return std::fabs(std::remainder(a - b, 360.0f));
}

// An arrow copied from the rig's template and loosed at once, as a bow would after a draw.
game::arrow& loose(Rig& rig, int type, Vec2 at, float ang, float length) {
    qf::Object& o = rig.e.instantiate(*rig.arrowTemplate, {at.x, at.y, 0}, ang);
    auto& a = *o.getComponent<game::arrow>();
    a.index = type;
    a.ang = ang;
    a.length = length;
    return a;
}

// Health is filled from maxHealthAmount only once a frame has run, so run one before the arrow is
// loosed or healthAmount is read.
game::health& dummy(Rig& rig, const char* name, Vec2 at, const char* tag = "enemy") {
    auto& o = rig.e.createObject(name);
    o.setTag(tag);
    o.setPosition({at.x, at.y, 0});
    o.addComponent<qf::BoxCollider>().size = {0.5f, 2};
    auto& h = o.addComponent<game::health>();
    h.maxHealthAmount = 100;
    return h;
}

TEST(Flight, DotsLieOnTheFlownPath) {
    Rig rig("flight_dots", true);
    rig.bow->setLocalRotation(20);
    rig.drag(-3, -1);
    rig.releaseAt(-3, -1);
    game::arrow* a = rig.nocked();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->shoot);
    qf::Ref<game::arrow> held = a;  // knows when the arrow is gone
    int checked = 0;
    for (int f = 0; f < 45; ++f) {
        rig.frame();
        ASSERT_TRUE(held && held->object().inScene());
        float t = held->count * kPhysicsStep;
        // Step-by-step integration runs ahead of the exact curve by g x step x t / 2.
        float drift = kArrowGravity * kPhysicsStep * t / 2 + 1e-3f;
        // After n steps the integrated fall is g x step x step x n(n + 1) / 2, where the curve has
        // n x n / 2. The difference is the drift above; the extra 1e-3 is for rounding.
        EXPECT_LT(qf::distance(held->object().position().xy(), rig.bs->pointPosition(t)), drift)
            << "after " << t << " s";
        ++checked;
    }
    // An arrow stuck at its start would pass every distance check, since t would stay 0. More than
    // 30 steps means over 0.6 s of real flight.
    EXPECT_GT(held->count, 30);
}

struct SpeedCase {
    const char* name;
    float dragX;
    float length;  // hand to front point
};

class LaunchSpeed : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(LaunchSpeed, ForceTimesTheDrawnDistance) {
    const SpeedCase& c = GetParam();
    Rig rig(std::string("speed_") + c.name, true);
    rig.drag(c.dragX, 0);
    rig.releaseAt(c.dragX, 0);
    game::arrow* a = rig.nocked();
    ASSERT_TRUE(a && a->rb);
    ASSERT_EQ(a->count, 0);  // loosed in the frame tick of the release, before any physics step
    EXPECT_NEAR(a->length, c.length, 1e-5f);
    EXPECT_NEAR(a->rb->velocity().length(), a->force * c.length, 1e-3f);
    EXPECT_NEAR(a->rb->velocity().x, a->force * c.length, 1e-3f);  // the bow is level: straight ahead
}

// A drag of 0.01 moves the hand by 0.01 x 0.01 / 20 = 0.000005, below the 1e-5 tolerance, so it
// counts as rest. At 3.75 the hand has reached its limit of 0.6.
INSTANTIATE_TEST_SUITE_P(Table, LaunchSpeed,
                         ::testing::Values(SpeedCase{"at_rest", -0.01f, Rig::kRestLength},
                                           SpeedCase{"full_draw", -3.75f, Rig::kRestLength + 0.6f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Flight, TurnsAlongTheVelocityFromTheSecondStep) {
    Rig rig("flight_turn", true);
    rig.bow->setLocalRotation(30);
    rig.drag(-2, 0);
    rig.releaseAt(-2, 0);
    game::arrow* a = rig.nocked();
    ASSERT_NE(a, nullptr);
    float bowAngle = a->ang;
    // The arrow's angle is half a turn from its flight direction: a bow raised to 30 gives 210.
    // This is why the tests below loose at 180 to fly towards positive x.
    EXPECT_LT(angleDiff(bowAngle, 30 + 180), 1e-3f);
    Vec2 v0 = game::arrow::launchVelocity(a->force, a->length, a->ang);
    int seen = 0;
    // Counts physics steps, not frames: a frame may run no step, and then the same n is simply
    // checked again.
    while (a->count < 6) {
        rig.frame();
        int n = int(a->count);
        if (n == 1) {
            EXPECT_LT(angleDiff(a->object().rotation(), bowAngle), 1e-3f);
        } else if (n >= 2) {
            // Turned before step n by the velocity after step n - 1.
            Vec2 v = v0 + Vec2{0, -kArrowGravity} * (kPhysicsStep * float(n - 1));
            EXPECT_LT(angleDiff(a->object().rotation(), 180 + std::atan2(v.y, v.x) * qf::kRad2Deg), 0.05f)
                << "after step " << n;
            ++seen;
        }
    }
    EXPECT_GT(seen, 0);
}

TEST(Contact, SolidArrowStopsAtAWallWithOneHitCue) {
    Rig rig("contact_wall", true);
    auto& wall = rig.e.createObject("Wall");
    wall.setPosition({3, 0});
    wall.addComponent<qf::BoxCollider>().size = {1, 4};
    game::arrow& a = loose(rig, 0, {0, 0}, 180, 1);
    qf::Ref<qf::Object> o = &a.object();  // knows when the arrow is gone
    rig.frames(40);
    // Gone can mean destroyed (the reference is empty), taken out of the scene, or marked for
    // removal; each of them passes.
    EXPECT_FALSE(o && o->inScene() && !o->isRemoved());
    EXPECT_EQ(rig.cues("hit"), 1);
    EXPECT_EQ(rig.cues("shoot"), 1);
    // The wall was given no tag, and hitting it is expected to leave an error naming "Untagged" in
    // the log.
    EXPECT_TRUE(rig.e.log().contains(qf::LogLevel::Error, "Untagged"));
}

TEST(Contact, SolidArrowDealsSixtyToAnEnemyAndIsGone) {
    Rig rig("contact_enemy", true);
    auto& target = dummy(rig, "Dummy", {3, 0});
    rig.frame();
    ASSERT_FLOAT_EQ(target.healthAmount, 100);
    game::arrow& a = loose(rig, 0, {0, 0}, 180, 1);
    qf::Ref<qf::Object> o = &a.object();
    rig.frames(40);
    EXPECT_FLOAT_EQ(target.healthAmount, 40);
    EXPECT_FALSE(o && o->inScene() && !o->isRemoved());
    EXPECT_EQ(rig.cues("hit"), 0);  // the enemy's effect plays the cue
}

TEST(Contact, PiercingArrowHurtsEveryEnemyItCrossesAndFliesOn) {
    Rig rig("contact_pierce", true);
    game::health* targets[] = {&dummy(rig, "A", {2, 0}), &dummy(rig, "B", {4, 0}), &dummy(rig, "C", {6, 0})};
    auto& wall = rig.e.createObject("Wall");
    wall.setPosition({8, 0});
    wall.addComponent<qf::BoxCollider>().size = {0.5f, 4};
    rig.frame();
    game::arrow& a = loose(rig, 4, {0, 0}, 180, 1);
    qf::Ref<qf::Object> o = &a.object();
    rig.frames(40);
    for (auto* t : targets) EXPECT_FLOAT_EQ(t->healthAmount, 40) << t->object().name();
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->inScene() && !o->isRemoved());
    EXPECT_GT(o->position().x, 9);  // through the wall too
    // Enemies add no hit cue, as the test above shows, so the single cue comes from the wall.
    EXPECT_EQ(rig.cues("hit"), 1);
    // Contacts do not stop this arrow, yet it must not live for ever: 300 frames later it has to
    // be gone.
    rig.frames(5 * 60);
    EXPECT_FALSE(o && o->inScene() && !o->isRemoved());
}

TEST(Shoot, TripleShotLoosesTwoMoreArrowsFiveDegreesApart) {
    Rig rig("triple", true);
    game::arrow& a = loose(rig, 5, {0, 0}, 180, 0.5f);
    rig.frame();
    EXPECT_EQ(rig.cues("shoot"), 3);
    auto arrows = rig.e.findObjectsOfType<game::arrow>();
    ASSERT_EQ(arrows.size(), 3u);
    std::vector<float> directions;
    for (auto* other : arrows) {
        ASSERT_TRUE(other->rb);
        EXPECT_TRUE(other->shoot);
        EXPECT_FALSE(other->aaa);
        Vec2 v = other->rb->velocity();
        EXPECT_NEAR(v.length(), a.force * 0.5f, 1e-3f);
        directions.push_back(std::atan2(v.y, v.x) * qf::kRad2Deg);
    }
    // The search promises no order, so the directions are sorted before being matched to -5, 0 and
    // 5.
    std::sort(directions.begin(), directions.end());
    EXPECT_NEAR(directions[0], -5, 1e-3f);
    EXPECT_NEAR(directions[1], 0, 1e-3f);
    EXPECT_NEAR(directions[2], 5, 1e-3f);
    rig.frames(10);
    EXPECT_EQ(rig.cues("shoot"), 3);  // the copies make no copies of their own
}

TEST(Shoot, SecondCallChangesNothing) {
    Rig rig("shoot_twice", true);
    game::arrow& a = loose(rig, 0, {0, 0}, 180, 0.5f);
    rig.frame();
    ASSERT_TRUE(a.rb);
    Vec2 v = a.rb->velocity();
    // The frame above has already launched the arrow. A repeated call must not add a second body,
    // reset the velocity or play the cue again.
    a.Shoot();
    EXPECT_EQ(a.object().getComponents<qf::Rigidbody>().size(), 1u);
    EXPECT_EQ(a.rb->velocity(), v);
    EXPECT_EQ(rig.cues("shoot"), 1);
}

TEST(Look, EachTypeHasItsSprite) {
    Rig rig("looks");
    for (int type = 0; type < 7; ++type) {
        qf::Object& o = rig.e.instantiate(*rig.arrowTemplate, {0, 0, 0}, 0);
        // Takes effect at once: the sprite is read without running a frame.
        o.getComponent<game::skinGame>()->setIndex(type);
        EXPECT_EQ(o.getComponentInChildren<qf::SpriteRenderer>()->sprite, kArrowLooks[size_t(type)]);
    }
}

}  // namespace
