// Level 1 as drawn: physics steps at 50 a second and frames at 60, and a walking archer still moves on the
// screen in every frame, with the camera on him, while the game goes on seeing the stepped poses.
#include <gtest/gtest.h>

#include "FlowLevel.h"
#include "engine/core/InputScript.h"
#include "engine/core/Platform.h"
#include "game/player/playerManeger.h"
#include "platform/DrawPose.h"

namespace {

TEST(DrawPose, AWalkingArcherIsDrawnFurtherOnEveryFrameWhileLogicKeepsTheSteppedPose) {
    flowtest::Store store("draw_pose");
    flowtest::resetSingletons();
    qf::EngineCore e;
    e.setPrefs(store.prefs.get());
    std::string error;
    auto host = qf::createPlatform(e, {}, error);
    ASSERT_TRUE(host) << error;
    ASSERT_EQ(e.loadSceneNow(1), "");
    qf::ScriptEvent walk;
    walk.kind = "joystick";
    walk.data = nlohmann::json::array({1.0, 0.0});
    e.frame(1.0 / 60);
    ASSERT_TRUE(e.dispatchScriptEvent(walk));
    auto* pm = e.findObjectOfType<game::playerManeger>();
    ASSERT_TRUE(pm && pm->ply);
    qf::Object& archer = *pm->ply;
    qf::Object& camera = e.camera().object();
    // Up to speed, and far enough from the level's left end for the camera to follow.
    for (int i = 0; i < 60; ++i) e.frame(1.0 / 60);
    ASSERT_GT(archer.position().x, -2);

    float lastDrawn = qf::drawnPosition(archer).x;
    float lastStepped = archer.position().x;
    float screenX = qf::drawnPosition(archer).x - qf::drawnPosition(camera).x;
    int framesWithoutAStep = 0;
    for (int i = 0; i < 30; ++i) {
        e.frame(1.0 / 60);
        float drawn = qf::drawnPosition(archer).x, stepped = archer.position().x;
        EXPECT_GT(drawn, lastDrawn + 0.05f) << "frame " << i;
        EXPECT_LE(drawn, stepped + 1e-4f);  // between the last two steps
        if (stepped == lastStepped) ++framesWithoutAStep;
        // The camera is drawn on the archer: he stands still on the screen.
        EXPECT_NEAR(drawn - qf::drawnPosition(camera).x, screenX, 1e-3f) << "frame " << i;
        // Children go with him.
        qf::Object* bow = archer.find("Body/BowArm");
        ASSERT_NE(bow, nullptr);
        EXPECT_NEAR(qf::drawnPosition(*bow).x - bow->position().x, drawn - stepped, 1e-4f);
        lastDrawn = drawn;
        lastStepped = stepped;
    }
    // One frame in six has no physics step: there the stepped pose stands still.
    EXPECT_EQ(framesWithoutAStep, 5);

    // A move by code is drawn where it lands, not slid to.
    archer.setPosition(archer.position() + qf::Vec3{3, 0, 0});
    EXPECT_EQ(qf::drawnPosition(archer), archer.position());
}

}  // namespace
