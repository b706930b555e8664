/*
 * Checks the arm posing, the angle blend behind it and the choice of sprites. The arm test builds
 * a small skeleton, runs a single frame and measures world positions, so bow arm and drawing arm
 * must both settle within that frame. The blend test compares bit patterns with a reference
 * formula instead of allowing a tolerance. The skin test sets the stored choice first and then
 * lets one frame apply it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "ArcheryRig.h"
#include "game/archery/bowAim.h"

using namespace archerytest;

namespace {

struct AimCase {
    const char* name;
    float mirror;  // the root's x scale
    qf::Vec2 target;
};

class Rig2 : public ::testing::TestWithParam<AimCase> {};

// A shoulder on a body, a two-bone drawing arm and a bow arm, as in the archer template.
TEST_P(Rig2, BowArmPointsAtItsTargetAndTheWristReachesTheHand) {
    const AimCase& c = GetParam();
    qf::EngineCore e;
    auto& root = e.createObject("Root");
    // A negative x scale mirrors the whole skeleton, as for an archer facing left. The aim has to
    // come out right in world space although local angles then turn the other way.
    root.setLocalScale({c.mirror, 1, 1});
    auto& body = e.createObject("Body", &root);
    body.setLocalPosition({0, 0.79f});
    body.setLocalRotation(10);  // a leaning pose from the animator
    auto& target = e.createObject("Target", &root);
    target.setPosition({c.target.x, c.target.y, 0});
    auto& bowArm = e.createObject("BowArm", &body);
    bowArm.setLocalPosition({0, 0.44f});
    bowArm.addComponent<game::bowAim>().target = &target;
    auto& hand = e.createObject("Hand", &bowArm);
    hand.setLocalPosition({0.3f, 0});
    auto& backArm = e.createObject("BackArm", &body);
    backArm.setLocalPosition({0, 0.44f});
    auto& forearm = e.createObject("Forearm", &backArm);
    // The bones are 0.23 and 0.22 long, so the wrist can reach from 0.01 to 0.45 from the
    // shoulder. Its goal lies 0.3 - 0.12 = 0.18 away, which needs a bent elbow but is within
    // reach.
    forearm.setLocalPosition({0.23f, 0});
    auto& wristMark = e.createObject("Wrist", &forearm);
    wristMark.setLocalPosition({0.22f, 0});
    auto& reach = backArm.addComponent<game::armReach>();
    reach.forearm = &forearm;
    reach.target = &hand;
    reach.targetOffset = {-0.12f, 0};
    // The hand hangs on the bow arm, so the drawing arm must be solved after the bow arm has
    // turned. With one frame only, the wrong order would leave the wrist at the hand's old place.
    e.frame(1.0 / 60);

    qf::Vec3 shoulder = bowArm.position(), aimed = hand.position(), t = target.position();
    qf::Vec2 toTarget = qf::normalize((t - shoulder).xy()), along = qf::normalize((aimed - shoulder).xy());
    // The dot product of two unit vectors is 1 when they point the same way; this tolerance allows
    // a little under one degree.
    EXPECT_NEAR(qf::dot(toTarget, along), 1, 1e-4f);
    qf::Vec3 wrist = hand.transformPoint({-0.12f, 0, 0});
    EXPECT_LT(qf::distance(wristMark.position(), wrist), 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, Rig2,
                         ::testing::Values(AimCase{"level_right", 1, {1, 1.23f}},
                                           AimCase{"up_right", 1, {1, 2.5f}},
                                           AimCase{"down_right", 1, {1, 0.3f}},
                                           AimCase{"level_left", -1, {-1, 1.23f}},
                                           AimCase{"up_left", -1, {-1, 2.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rig2, ZeroWeightKeepsTheAnimatedPose) {
    qf::EngineCore e;
    auto& arm = e.createObject("Arm");
    arm.setLocalRotation(-30);
    auto& target = e.createObject("Target");
    target.setPosition({0, 1, 0});
    auto& aim = arm.addComponent<game::bowAim>();
    aim.target = &target;
    aim.weight = 0;
    e.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(arm.localRotation(), -30);
    // Full weight lands on the target in one frame, with no easing: from -30 straight to 90, as
    // the target is right above the arm.
    aim.weight = 1;
    e.frame(1.0 / 60);
    EXPECT_NEAR(arm.localRotation(), 90, 1e-3f);
}

// The blend takes the short way round exactly as the library's remainder would, at the half-turn ties,
// just past them, far out and at the odd values.
TEST(Rig2, BlendAngleMatchesTheRemainderBitForBit) {
    const float inf = INFINITY, nan = NAN;
    // Ties go to the even multiple of 360: from 0, a gap of 180 stays 180, but 540 becomes -180. A
    // blend that always picked one side would fail here.
    const float gaps[] = {0.f,        -0.f,        1e-30f, 90.f,   179.99998f, 180.f, -180.f,
                          180.00002f, -180.00002f, 270.f,  -270.f, 359.f,      360.f, 540.f,
                          -540.f,     1e7f,        -3e9f,  inf,    -inf,       nan};
    const float froms[] = {0.f, -0.f, 10.f, -170.f, 1e6f};
    // Shares outside 0 to 1 are clamped, so 2 acts as 1 and -1 as 0.
    const float shares[] = {1.f, 0.5f, 0.f, 2.f, -1.f};
    // Comparing bits tells 0 from -0, which a float comparison treats as equal.
    auto bits = [](float v) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    for (float from : froms)
        for (float gap : gaps)
            for (float t : shares) {
                float to = from + gap;
                // Uses to - from, not gap, because the sum may have been rounded: at 1e6 a gap of
                // 1e-30 vanishes and the difference is 0.
                float want = from + std::remainder(to - from, 360.0f) * qf::clamp(t, 0, 1);
                float got = game::blendAngle(from, to, t);
                // An infinite or NaN gap gives NaN even at share 0, as NaN times 0 is NaN. NaNs
                // have many bit patterns, so only being NaN is compared.
                if (std::isnan(want))
                    EXPECT_TRUE(std::isnan(got)) << from << " " << to << " " << t;
                else
                    EXPECT_EQ(bits(got), bits(want)) << from << " " << to << " " << t;
            }
}

TEST(Skin, PartsShowTheWornSkinOfTheirCategory) {
    Rig rig("skin_worn");
    rig.prefs->setInt("bowskin", 3);
    auto& bow = rig.e.createObject("WornBow");
    auto& look = bow.addComponent<qf::SpriteRenderer>();
    auto& part = bow.addComponent<game::skintype>();
    // Only entry 3 differs from the others, so the sprite proves that the stored number was used
    // as the index.
    part.allskin = {"archer/bow", "archer/bow", "archer/bow", "arrows/poison"};
    auto& skin = bow.addComponent<game::skinGame>();
    skin.skintypes = {&part};
    auto& arrowLike = rig.e.createObject("ArrowLike");
    auto& arrowLook = arrowLike.addComponent<qf::SpriteRenderer>();
    arrowLook.sprite = "arrows/plain";
    auto& arrowPart = arrowLike.addComponent<game::skintype>();
    arrowPart.allskin = kArrowLooks;
    auto& arrowSkin = arrowLike.addComponent<game::skinGame>();
    arrowSkin.isarrow = true;
    arrowSkin.skintypes = {&arrowPart};
    rig.frame();
    EXPECT_EQ(skin.index, 3);
    EXPECT_EQ(look.sprite, "arrows/poison");
    EXPECT_EQ(arrowLook.sprite, "arrows/plain");  // an arrow waits for the bow
    part.changeSkin(9);                           // no sprite for it: the look stays
    EXPECT_EQ(look.sprite, "arrows/poison");
}

}  // namespace
