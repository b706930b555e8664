/*
 * Checks how pausing, scene changes and loss of focus act on a running engine, driven frame by
 * frame through run. One test freezes a falling box and a waiting routine; the others use three
 * small scenes written to disk, or a FlowLevel with a pause button. Menu calls change the pause
 * state and time scale at once, but a scene change they ask for takes effect in the next frame, so
 * run comes before the scene index is checked.
 */
#include <gtest/gtest.h>

#include "FlowLevel.h"
#include "engine/physics/PhysicsSystem.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

using flowtest::FlowLevel;

namespace {

// Counts physics steps and runs a routine that waits half a second of game time.
struct PauseProbe : qf::Component {
    int steps = 0;
    bool waited = false;
    void start() override { startRoutine(wait()); }
    void fixedUpdate() override { ++steps; }
    qf::Routine wait() {
        co_await qf::seconds(0.5);
        waited = true;
    }
};
QF_REGISTER(PauseProbe)

// Three scenes, each with a flow controller, so that scene changes can be followed.
std::filesystem::path threeScenes(const std::string& name) {
    // The build list holds the indices 0 to 2. Next starts inactive in each scene, so finding it
    // active means the win switched it on.
    auto dir = qftest::freshDir(name);
    std::string build = R"({"scenes": [)";
    for (int i = 0; i < 3; ++i) {
        build += std::string(i ? "," : "") + R"({"index": )" + std::to_string(i) + R"(, "file": "s)" +
                 std::to_string(i) + R"(.json"})";
        qftest::writeFile(
            dir / ("scenes/s" + std::to_string(i) + ".json"),
            R"({"name": "S", "objects": [{"name": "Flow", "components": [{"type": "mainMenu", "nextButton": "Next"}]},
                                         {"name": "Next", "active": false}]})");
    }
    qftest::writeFile(dir / "scenes/build.json", build + "]}");
    return dir;
}

void run(qf::EngineCore& e, int frames) {
    for (int i = 0; i < frames; ++i) e.frame(1.0 / 60);
}

TEST(Flow, PauseFreezesPhysicsAndRoutinesUntilResumed) {
    FlowLevel f("pause");
    auto& e = f.e;
    e.addSystem(std::make_unique<qf::PhysicsSystem>(e));
    auto& box = e.createObject("Box");
    box.addComponent<qf::Rigidbody>();
    box.addComponent<qf::BoxCollider>();
    auto& probe = box.addComponent<PauseProbe>();
    run(e, 3);

    f.menu->gamePause();
    EXPECT_TRUE(f.menu->isPause);
    EXPECT_EQ(e.time().timeScale, 0.0f);
    EXPECT_TRUE(e.log().contains(qf::LogLevel::Info, "0"));
    const int steps = probe.steps;
    const qf::Vec3 at = box.position();
    // 120 frames are two seconds of unscaled time, four times the routine's wait, so a wait that
    // ignored the time scale would end here.
    run(e, 120);
    EXPECT_EQ(probe.steps, steps);
    EXPECT_EQ(box.position(), at);
    EXPECT_FALSE(probe.waited);

    f.menu->gameResume();
    EXPECT_FALSE(f.menu->isPause);
    EXPECT_EQ(e.time().timeScale, 1.0f);
    // The three frames before the pause and these 40 make 43/60, about 0.72 seconds of game time,
    // enough for the half-second wait to end.
    run(e, 40);
    EXPECT_GT(probe.steps, steps);
    EXPECT_LT(box.position().y, at.y);
    EXPECT_TRUE(probe.waited);
}

TEST(Flow, SceneChangesAndTheTimeScale) {
    auto dir = threeScenes("scenes3");
    // The engine gets a bare pointer to these preferences. Declaring the store first makes it
    // outlive the engine, since locals are destroyed in reverse order.
    flowtest::Store store("scenes3_prefs");
    flowtest::resetSingletons();
    qf::EngineCore e(qf::EngineConfig{dir.string(), 0, true});
    e.setPrefs(store.prefs.get());
    ASSERT_EQ(e.loadSceneNow(1), "");
    // Looked up on each call, because a scene change brings in another mainMenu and a kept pointer
    // would refer to the old scene's.
    auto menu = [&] { return e.findObjectOfType<game::mainMenu>(); };
    run(e, 1);

    // A paused game stays paused across nextLevel.
    menu()->gamePause();
    menu()->nextLevel();
    run(e, 1);
    EXPECT_EQ(e.sceneIndex(), 2);
    EXPECT_EQ(e.time().timeScale, 0.0f);

    // reload clears the score and resumes.
    game::score::Instance().setScore(12);
    menu()->reload();
    EXPECT_EQ(e.time().timeScale, 1.0f);
    EXPECT_EQ(game::score::Instance().getScore(), 0);
    run(e, 1);
    EXPECT_EQ(e.sceneIndex(), 2);

    menu()->gamePause();
    menu()->SetmainMenu();
    EXPECT_EQ(e.time().timeScale, 1.0f);
    run(e, 1);
    EXPECT_EQ(e.sceneIndex(), 0);

    menu()->PlayGame(1);
    run(e, 1);
    EXPECT_EQ(e.sceneIndex(), 1);

    // An index outside the build list is named in an error and the scene stays.
    menu()->PlayGame(7);
    run(e, 1);
    EXPECT_EQ(e.sceneIndex(), 1);
    EXPECT_TRUE(e.log().contains(qf::LogLevel::Error, "scene 7"));
    // Both calls come before a frame, while scene 1 is still current, so both ask for scene 2 and
    // the second does not move on to 3.
    menu()->nextLevel();
    menu()->nextLevel();
    run(e, 1);
    EXPECT_EQ(e.sceneIndex(), 2);
    menu()->nextLevel();
    run(e, 1);
    EXPECT_EQ(e.sceneIndex(), 2);
    EXPECT_TRUE(e.log().contains(qf::LogLevel::Error, "scene 3"));

    // Each scene start asks for 60 frames per second at 1920 x 1080, full screen.
    EXPECT_EQ(e.app().targetFrameRate, 60);
    EXPECT_EQ(e.app().resolutionWidth, 1920);
    EXPECT_EQ(e.app().resolutionHeight, 1080);
    EXPECT_TRUE(e.app().fullScreen);
}

TEST(Flow, TheWinOffersNextOnlyWhenTheBuildListHasANextScene) {
    auto dir = threeScenes("next_button");
    flowtest::Store store("next_button_prefs");
    flowtest::resetSingletons();
    qf::EngineCore e(qf::EngineConfig{dir.string(), 0, true});
    e.setPrefs(store.prefs.get());
    for (int index : {1, 2}) {
        ASSERT_EQ(e.loadSceneNow(index), "");
        run(e, 1);
        e.findObjectOfType<game::mainMenu>()->winLevel();
        // Scene 1 is followed by scene 2, so Next appears; scene 2 would need a scene 3, which the
        // list lacks.
        EXPECT_EQ(e.find("Next")->activeSelf(), index == 1) << "scene " << index;
    }
}

TEST(Flow, LosingFocusInPlayPressesPause) {
    FlowLevel f("focus");
    auto& e = f.e;
    auto& pausePanel = e.createObject("PausePanel");
    pausePanel.setActive(false);
    auto& btnObj = e.createObject("PauseButton");
    auto& btn = btnObj.addComponent<qf::Button>();
    // The button carries two bindings: this one calls gamePause by component and operation name,
    // the next shows the panel. Losing focus goes through the button so that both happen;
    // gamePause alone is not what shows this panel.
    qf::UiBinding pause;
    pause.target = &f.menu->object();
    pause.component = "mainMenu";
    pause.operation = "gamePause";
    qf::UiBinding show;
    show.target = &pausePanel;
    show.action = qf::UiBinding::Action::Show;
    btn.onClick = {pause, show};
    f.menu->pauseButton = &btn;
    run(e, 1);

    e.setFocus(false);
    EXPECT_TRUE(f.menu->isPause);
    EXPECT_TRUE(pausePanel.activeSelf());
    EXPECT_EQ(e.time().timeScale, 0.0f);

    // Coming back does not resume by itself.
    e.setFocus(true);
    EXPECT_TRUE(f.menu->isPause);

    // After the end of the level the end panel stays in charge.
    f.menu->gameResume();
    // Hidden by hand, so that a pause pressed after the win would show in both checks below.
    pausePanel.setActive(false);
    f.menu->winLevel();
    e.setFocus(false);
    EXPECT_FALSE(f.menu->isPause);
    EXPECT_FALSE(pausePanel.activeSelf());
}

}  // namespace
