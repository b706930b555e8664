/*
 * Checks what winning, losing, swapping hands and moving the volume slider leave behind in the
 * preferences, panels, texts and mixer. Each test builds its own FlowLevel, which supplies the
 * menu, the end object, the panels and the preferences. Starting state goes in first, as stored
 * keys or as stars and coins added through end; then the menu is called and the results are read
 * back.
 */
#include <gtest/gtest.h>

#include <optional>

#include "FlowLevel.h"
#include "engine/sdl/AudioSystem.h"

using flowtest::FlowLevel;

namespace {

// The rows fill these fields by position, so moving a field changes what they mean. An empty
// optional among the starting values leaves that key unwritten, which is not the same as storing
// 0.
struct WinCase {
    const char* name;
    int level;
    int runStars;
    std::optional<int> record;       // the level's star key before the win
    std::optional<int> total;        // "Totalstars" before
    std::optional<int> unlocked;     // "level" before
    std::optional<int> recordAfter;  // nullopt: the key is still not written
    std::optional<int> totalAfter;
    int unlockedAfter;
};

class WinRules : public testing::TestWithParam<WinCase> {};

TEST_P(WinRules, StoresBestStarsTotalAndUnlock) {
    const WinCase& c = GetParam();
    FlowLevel f(std::string("win_") + c.name, c.level);
    const std::string key = "stars" + std::to_string(c.level);
    if (c.record) f.prefs().setInt(key, *c.record);
    if (c.total) f.prefs().setInt("Totalstars", *c.total);
    if (c.unlocked) f.prefs().setInt("level", *c.unlocked);
    for (int i = 0; i < c.runStars; ++i) f.end->addStars(1);

    f.menu->winLevel();

    // Presence is checked apart from the value. In the row "more" the record goes from 1 to 3, so
    // the total goes from 4 to 4 + (3 - 1) = 6.
    EXPECT_EQ(f.prefs().hasKey(key), c.recordAfter.has_value());
    if (c.recordAfter) {
        EXPECT_EQ(f.prefs().getInt(key, -1), *c.recordAfter);
    }
    EXPECT_EQ(f.prefs().hasKey("Totalstars"), c.totalAfter.has_value());
    if (c.totalAfter) {
        EXPECT_EQ(f.prefs().getInt("Totalstars", -1), *c.totalAfter);
    }
    // A missing key would read as -1 and fail, since the rows expect 2 or more. Winning level 3
    // with 3 stored gives 4, while winning level 2 with 3 stored leaves 3.
    EXPECT_EQ(f.prefs().getInt("level", -1), c.unlockedAfter);
    EXPECT_TRUE(f.menu->won());
    EXPECT_TRUE(f.endpanel->activeSelf());
    EXPECT_TRUE(f.winpanel->activeSelf());
    EXPECT_FALSE(f.losepanel->activeSelf());
    // The text shows the stars of this run, not the record: the row "fewer" shows 2 while 3 stays
    // stored.
    EXPECT_EQ(f.starsTxt->text, std::to_string(c.runStars));
    EXPECT_EQ(f.coinTxt->text, "0");
}

INSTANTIATE_TEST_SUITE_P(
    Flow, WinRules,
    testing::Values(
        // Fewer stars than the record: neither the record nor the total moves.
        WinCase{"fewer", 2, 2, 3, 7, 3, 3, 7, 3},
        // More stars: the record rises and the total grows by the difference only.
        WinCase{"more", 2, 3, 1, 4, 3, 3, 6, 3},
        // First win of level 1: unlocks 2; an older level won again never lowers "level".
        WinCase{"first", 1, 1, std::nullopt, std::nullopt, std::nullopt, 1, 1, 2},
        WinCase{"older", 1, 1, std::nullopt, std::nullopt, 5, 1, 1, 5},
        // No stars at a new level: no star key, no total, but the next level opens.
        WinCase{"nostars", 3, 0, std::nullopt, std::nullopt, 3, std::nullopt, std::nullopt, 4}),
    [](const testing::TestParamInfo<WinCase>& i) { return std::string(i.param.name); });

TEST(Flow, WinShowsTheCoinsOfTheRun) {
    FlowLevel f("win_coins");
    f.end->addCoin(80);
    f.end->addStars(1);
    f.menu->winLevel();
    EXPECT_EQ(f.coinTxt->text, "80");
    EXPECT_EQ(f.starsTxt->text, "1");
    // The win neither pauses nor writes coins again.
    EXPECT_EQ(f.e.time().timeScale, 1.0f);
    EXPECT_EQ(f.prefs().getInt("coins", -1), 80);
}

TEST(Flow, LossShowsTheLossPanelUnlessWon) {
    FlowLevel f("loss");
    f.menu->losegame();
    EXPECT_TRUE(f.endpanel->activeSelf());
    EXPECT_TRUE(f.losepanel->activeSelf());
    EXPECT_FALSE(f.winpanel->activeSelf());

    FlowLevel g("loss_after_win");
    g.menu->winLevel();
    // The loss comes after the win and must leave the win's panel standing.
    g.menu->losegame();
    EXPECT_TRUE(g.winpanel->activeSelf());
    EXPECT_FALSE(g.losepanel->activeSelf());
}

TEST(Flow, ChangeBtnSwapsTheHandsAndBack) {
    FlowLevel f("swap");
    auto& e = f.e;
    auto anchor = [&](const char* n, qf::Vec3 p) {
        auto& o = e.createObject(n);
        o.setPosition(p);
        return &o;
    };
    // Each anchor has its own z, so comparing whole positions shows which anchor a control was
    // moved to. The controls start on the anchors that agree with isleftJoystick being true.
    f.menu->left = anchor("L", {-8, -4, 1});
    f.menu->right = anchor("R", {8, -4, 2});
    f.menu->leftslowmo = anchor("LS", {-8, -2, 3});
    f.menu->rightslomo = anchor("RS", {8, -2, 4});
    f.menu->joystick = anchor("Joy", {-8, -4, 1});
    f.menu->jumpbtn = anchor("Jump", {8, -4, 2});
    f.menu->slowmotionBtn = anchor("Slow", {8, -2, 4});
    f.menu->isleftJoystick = true;

    f.menu->changeBtn();
    EXPECT_EQ(f.menu->joystick->position(), (qf::Vec3{8, -4, 2}));
    EXPECT_EQ(f.menu->jumpbtn->position(), (qf::Vec3{-8, -4, 1}));
    EXPECT_EQ(f.menu->slowmotionBtn->position(), (qf::Vec3{-8, -2, 3}));
    EXPECT_FALSE(f.menu->isleftJoystick);

    f.menu->changeBtn();
    EXPECT_EQ(f.menu->joystick->position(), (qf::Vec3{-8, -4, 1}));
    EXPECT_EQ(f.menu->jumpbtn->position(), (qf::Vec3{8, -4, 2}));
    EXPECT_EQ(f.menu->slowmotionBtn->position(), (qf::Vec3{8, -2, 4}));
    EXPECT_TRUE(f.menu->isleftJoystick);
}

}  // namespace

namespace {

TEST(Flow, VolumeSliderSetsTheMixersVolumeUnchanged) {
    FlowLevel f("volume");
    // The mixer is reached through the engine's audio system, so that is added before the slider
    // call.
    f.e.addSystem(std::make_unique<qf::AudioSystem>(f.e, false));
    f.menu->voloumChange(-12.5f);
    float v = 0;
    ASSERT_TRUE(f.e.audio().mixer().getFloat("Volume", v));
    // -12.5 has an exact float form, so the comparison needs no tolerance.
    EXPECT_EQ(v, -12.5f);
    EXPECT_TRUE(f.e.log().contains(qf::LogLevel::Info, "-12.5"));
}

}  // namespace
