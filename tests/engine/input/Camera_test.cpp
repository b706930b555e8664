/*
 * Checks the camera's conversions between screen, viewport and world, and how FollowCamera trails
 * a target. Each test builds its own EngineCore, puts components on objects and, for the following
 * tests, runs frames and reads the resulting positions. Screen points are layout pixels on a 1920
 * by 1080 area, and a camera's size is half the height of its view in world units.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineCore.h"
#include "platform/Camera.h"
#include "platform/FollowCamera.h"
#include "platform/Registry.h"

using namespace qf;

namespace {

// The middle pixel maps to the camera's own position, and the screen point's z is added to the
// camera's z. With 100 pixels a unit, (1060, 340, 10) lies 100 right of and 200 below the middle:
// 3 + 1, -2 - 2, -10 + 10.
TEST(Camera, ScreenToWorldAndBack) {
    EngineCore e;
    auto& o = e.createObject("Main Camera");
    o.setPosition({3, -2, -10});
    auto& cam = o.addComponent<Camera>();
    cam.size = 5.4f;  // 100 layout pixels a unit
    ASSERT_EQ(&e.camera(), &cam);
    EXPECT_EQ(cam.screenToWorldPoint({960, 540, 0}), Vec3(3, -2, -10));
    Vec3 w = cam.screenToWorldPoint({1060, 340, 10});
    EXPECT_NEAR(w.x, 4, 1e-5f);
    EXPECT_NEAR(w.y, -4, 1e-5f);
    EXPECT_NEAR(w.z, 0, 1e-5f);
    for (Vec3 s : {Vec3(0, 0, 0), Vec3(1920, 1080, 0), Vec3(123.5f, 987.25f, 0), Vec3(-50, 2000, 0)}) {
        Vec3 back = cam.worldToScreenPoint(cam.screenToWorldPoint(s));
        EXPECT_NEAR(back.x, s.x, 1e-3f);
        EXPECT_NEAR(back.y, s.y, 1e-3f);
    }
    EXPECT_EQ(cam.viewportToScreenPoint({0.5f, 0.25f, 0}), Vec3(960, 270, 0));
    Vec3 corner = cam.viewportToWorldPoint({1, 1, 0});
    EXPECT_NEAR(corner.x, 3 + 9.6f, 1e-4f);
    EXPECT_NEAR(corner.y, -2 + 5.4f, 1e-4f);
    // Disabled, it is no longer the main camera.
    cam.setEnabled(false);
    EXPECT_THROW(e.camera(), EngineError);
}

// Moves its object in every physics step and, in every frame tick, records how far the camera's view sits
// from where it should look.
struct Walker : Component {
    Object* camera = nullptr;
    float worst = 0;
    int ticks = 0;
    void fixedUpdate() override { object().setPosition(object().position() + Vec3{0.1f, 0.02f, 0}); }
    void update() override {
        Vec3 c = camera->position(), p = object().position();
        // The 2 and 1 repeat the offset the test gives FollowCamera, so the two must be changed
        // together.
        worst = std::max({worst, std::fabs(c.x - (p.x + 2)), std::fabs(c.y - (p.y + 1))});
        ++ticks;
    }
};
QF_REGISTER(Walker)

TEST(FollowCamera, FrameTicksMeetTheCameraOnThisFramesPose) {
    EngineCore e;
    auto& camObj = e.createObject("Camera");
    camObj.addComponent<Camera>().size = 5;
    auto& follow = camObj.addComponent<FollowCamera>();
    follow.offset = {2, 1};
    auto& player = e.createObject("Player");
    auto& walker = player.addComponent<Walker>();
    walker.camera = &camObj;
    follow.setTarget(player);
    for (int i = 0; i < 120; ++i) e.frame(1.0 / 60);
    // Shows that the player really moved; with a player at rest the small error below would prove
    // little.
    EXPECT_GT(player.position().x, 9);
    EXPECT_EQ(walker.ticks, 120);
    EXPECT_LT(walker.worst, 1e-4f);
}

TEST(FollowCamera, FollowsWithADeadZoneInsideTheBounds) {
    EngineCore e;
    auto& camObj = e.createObject("Camera");
    camObj.setPosition({0, 0, -10});
    camObj.addComponent<Camera>().size = 5;
    auto& follow = camObj.addComponent<FollowCamera>();
    follow.deadZone = {1, 0};
    follow.useBounds = true;
    follow.boundsMin = {-20, -5};
    follow.boundsMax = {20, 30};
    auto& player = e.createObject("Player");
    follow.setTarget(player);
    player.setPosition({0.8f, 0, 0});  // inside the dead zone
    for (int i = 0; i < 60; ++i) e.frame(1.0 / 60);
    EXPECT_EQ(camObj.position(), Vec3(0, 0, -10));
    player.setPosition({6, 3, 0});
    for (int i = 0; i < 120; ++i) e.frame(1.0 / 60);
    EXPECT_NEAR(camObj.position().x, 5, 1e-3f);  // one dead zone behind
    EXPECT_NEAR(camObj.position().y, 3, 1e-3f);
    EXPECT_EQ(camObj.position().z, -10);
    // Near the level's right end the view stops at the bound: 20 - 5 * 16 / 9.
    player.setPosition({40, -20, 0});
    for (int i = 0; i < 120; ++i) e.frame(1.0 / 60);
    EXPECT_NEAR(camObj.position().x, 20 - 5 * 16.0f / 9, 1e-3f);
    // The lower bound acts the same way: -5 plus the half height 5 gives 0, though the player is
    // at -20.
    EXPECT_NEAR(camObj.position().y, 0, 1e-3f);
}

}  // namespace
