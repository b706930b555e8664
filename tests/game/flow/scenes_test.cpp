// The menu and the first level as content: every button reaches its operation and the level's hubs are
// wired to each other.
#include <gtest/gtest.h>

#include "FlowLevel.h"
#include "game/ads/AdsManager.h"
#include "game/ads/rateGame.h"
#include "game/archery/bowScript.h"
#include "game/levels/star.h"
#include "game/player/TimeManeger.h"
#include "game/player/playerManeger.h"
#include "game/player/shild.h"
#include "platform/FollowCamera.h"
#include "platform/Joystick.h"

namespace {

class Scene : public testing::TestWithParam<int> {};

TEST_P(Scene, LoadsWithEveryButtonBound) {
    flowtest::Store store("scene_" + std::to_string(GetParam()));
    flowtest::resetSingletons();
    qf::EngineCore e;
    e.setPrefs(store.prefs.get());
    ASSERT_EQ(e.loadSceneNow(GetParam()), "");
    for (int i = 0; i < 3; ++i) e.frame(1.0 / 60);
    int buttons = 0;
    for (auto* b : e.findObjectsOfType<qf::Button>(true)) {
        ++buttons;
        EXPECT_EQ(b->bindingProblems(), std::vector<std::string>{});
    }
    EXPECT_GT(buttons, 0);
    EXPECT_NE(e.findObjectOfType<game::mainMenu>(), nullptr);
    for (const auto& entry : e.log().entries()) EXPECT_NE(entry.level, qf::LogLevel::Error) << entry.text;
}

INSTANTIATE_TEST_SUITE_P(Flow, Scene, testing::Values(0, 1, 2, 3, 7, 11));

TEST(Flow, EverySceneCarriesTheProcessWideObjects) {
    // A scene started directly (--scene N) has the feedback mail, and every game scene sound and adverts too
    // (the test card and the physics playground are the engine's own fixtures, played without a save).
    flowtest::Store store("scene_singletons");
    int scenes = 0;
    for (int i = 0; i < 64; ++i) {
        qf::EngineCore e;  // a fresh one: nothing survives from the scene before
        e.setPrefs(store.prefs.get());
        if (!e.hasScene(i)) continue;
        ++scenes;
        flowtest::resetSingletons();
        game::rateGame::resetForTests();
        ASSERT_EQ(e.loadSceneNow(i), "") << "scene " << i;
        EXPECT_NE(e.findObjectOfType<game::rateGame>(), nullptr) << "scene " << i;
        if (i == 9 || i == 10) continue;
        EXPECT_NE(e.findObjectOfType<game::audioManage>(), nullptr) << "scene " << i;
        EXPECT_NE(e.findObjectOfType<game::AdsManager>(), nullptr) << "scene " << i;
    }
    EXPECT_GE(scenes, 12);
}

TEST(Flow, LevelOneHubsAreWired) {
    flowtest::Store store("scene_level1_hubs");
    flowtest::resetSingletons();
    qf::EngineCore e;
    e.setPrefs(store.prefs.get());
    ASSERT_EQ(e.loadSceneNow(1), "");
    e.frame(1.0 / 60);
    auto* menu = e.findObjectOfType<game::mainMenu>();
    auto* end = e.findObjectOfType<game::endMenu>();
    auto* pm = e.findObjectOfType<game::playerManeger>();
    ASSERT_TRUE(menu && end && pm);
    EXPECT_EQ(menu->level, 1);
    EXPECT_EQ(menu->endMenu.get(), end);
    EXPECT_EQ(end->playerManeger.get(), pm);
    EXPECT_EQ(pm->mainMenu.get(), menu);
    EXPECT_TRUE(menu->pauseButton && menu->joystick && menu->jumpbtn && menu->slowmotionBtn);
    EXPECT_TRUE(menu->left && menu->right && menu->leftslowmo && menu->rightslomo);
    EXPECT_TRUE(end->coinTxt && end->starsTxt && end->starTxtgame && end->x2coin && end->countiueBtn);
    EXPECT_TRUE(pm->player && pm->spondPosition && pm->joystick && pm->virtualCamera && pm->text);
    EXPECT_EQ(pm->arrows.size(), 4u);  // slot 0 (the equipped type) and the three placed slots
    // The skills: the bow reports to the slow-motion controller, the shield comes with each player.
    ASSERT_TRUE(pm->timeManeger && pm->shild && pm->plybowScript);
    EXPECT_EQ(pm->plybowScript->timeManeger.get(), pm->timeManeger.get());
    EXPECT_EQ(&pm->shild->object(), pm->ply.get());
    // The player stands at the start, wired to the HUD's joystick.
    ASSERT_TRUE(pm->ply);
    EXPECT_EQ(pm->ply->position(), pm->spondPosition->position());
    EXPECT_EQ(pm->text->text, "x3");
    EXPECT_EQ(e.findObjectsOfType<game::star>().size(), 3u);
}

}  // namespace
