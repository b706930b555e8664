// The plain camera follower, the canvas link and the two kinds of parallax layer.
#include <gtest/gtest.h>

#include "LevelWorld.h"
#include "game/levels/ParallaxBackground.h"
#include "game/levels/backgroundmove.h"
#include "game/levels/cameraMove.h"
#include "game/levels/findCam.h"
#include "platform/Camera.h"
#include "platform/Render.h"
#include "platform/UI.h"
#include "support/TestUtil.h"

using leveltest::LevelWorld;

namespace {

TEST(Camera, ThePlainFollowerSitsOnThePlayerAtItsOffset) {
    LevelWorld w;
    auto& cam = w.e.createObject("Camera");
    auto& cm = cam.addComponent<game::cameraMove>();
    cm.player = w.player;
    w.player->setPosition({3, 4, 0});
    w.frames(1);  // sampled in this frame's tick
    EXPECT_EQ(cam.position(), qf::Vec3(0, 0, 0));
    w.frames(2);  // moved in the next physics step
    EXPECT_EQ(cam.position(), qf::Vec3(3, 4, -10));
}

TEST(Camera, TheCanvasLinkFindsTheSceneCamera) {
    LevelWorld w;
    auto& cam = w.e.createObject("Main Camera").addComponent<qf::Camera>();
    auto& ui = w.e.createObject("Canvas");
    auto& canvas = ui.addComponent<qf::Canvas>();
    ui.addComponent<game::findCam>();
    w.frames(1);
    EXPECT_EQ(canvas.worldCamera.get(), &cam);
}

// A camera and a layer with a sprite `width` units wide at the layer's x.
struct Layers {
    LevelWorld w;
    qf::Object* cam;
    qf::Object* layer;
    explicit Layers(qf::EngineConfig config = {}) : w(config) {
        cam = &w.e.createObject("Main Camera");
        cam->addComponent<qf::Camera>();
        layer = &w.e.createObject("Layer");
        auto& s = layer->addComponent<qf::SpriteRenderer>();
        s.sprite = "world/near_hills";  // 19.2 units wide
    }
};

TEST(Backgrounds, AFixedSmoothedLayerWaitsAWholeWidthThenGlidesOn) {
    Layers l;
    auto& b = l.layer->addComponent<game::backgroundmove>();
    b.pararalEffet = 0;
    l.w.frames(1);
    ASSERT_NEAR(b.length, 19.2f, 1e-3f);
    l.cam->setPosition({19, 0, 0});
    l.w.seconds(0.5);
    EXPECT_EQ(b.startPos, 0);
    EXPECT_NEAR(l.layer->position().x, 0, 1e-4f);
    l.cam->setPosition({19.5f, 0, 0});
    l.w.frames(2);
    EXPECT_NEAR(b.startPos, 19.2f, 1e-3f);
    EXPECT_LT(l.layer->position().x, 19.2f);  // gliding, not jumping
    l.w.seconds(0.5);
    EXPECT_NEAR(l.layer->position().x, 19.2f, 1e-2f);
}

TEST(Backgrounds, ASmoothedLayerWithFactorOneTravelsWithTheCamera) {
    Layers l;
    auto& b = l.layer->addComponent<game::backgroundmove>();
    b.pararalEffet = 1;
    l.w.frames(1);
    for (int i = 1; i <= 40; ++i) {
        l.cam->setPosition({float(i), 0, 0});
        l.w.frames(3);
    }
    l.w.seconds(0.5);
    EXPECT_EQ(b.startPos, 0);
    EXPECT_NEAR(l.layer->position().x, 40, 1e-2f);
}

TEST(Backgrounds, AnExactLayerFollowsItsShareOfTheCamera) {
    Layers l;
    auto& p = l.layer->addComponent<game::ParallaxBackground>();
    ASSERT_TRUE(qf::setField(p, "parallaxEffectMultiplier", qf::Json::array({0.5, 0})));
    l.w.frames(1);
    l.cam->setPosition({4, 3, 0});
    l.w.frames(1);
    EXPECT_EQ(l.layer->position(), qf::Vec3(2, 0, 0));
}

TEST(Backgrounds, AnExactTiledLayerWrapsToTheCameraAndDepthZero) {
    // A sprite 20 units wide: 2000 pixels at 100 a unit.
    auto dir = qftest::freshDir("parallax_wrap");
    qftest::writeFile(dir / "sprites" / "sprites.json",
                      R"({"wide": {"file": "wide.svg", "size": [2000, 100], "ppu": 100}})");
    qftest::writeFile(dir / "sprites" / "wide.svg",
                      R"(<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="100"/>)");
    qf::EngineConfig config;
    config.contentDir = dir.string();
    Layers l(config);
    l.layer->getComponent<qf::SpriteRenderer>()->sprite = "wide";
    l.layer->setPosition({0, 0, 5});
    auto& p = l.layer->addComponent<game::ParallaxBackground>();
    ASSERT_TRUE(qf::setField(p, "parallaxEffectMultiplier", qf::Json::array({0, 0})));
    ASSERT_TRUE(qf::setField(p, "infiniteHorizontal", true));
    l.w.frames(1);
    l.cam->setPosition({19.5f, 0, 0});
    l.w.frames(1);
    EXPECT_EQ(l.layer->position(), qf::Vec3(0, 0, 5));  // less than a texture width away
    l.cam->setPosition({20.5f, 0, 0});
    l.w.frames(1);
    EXPECT_NEAR(l.layer->position().x, 21, 1e-4f);  // 0.5 right of the camera
    EXPECT_EQ(l.layer->position().y, 0);
    EXPECT_EQ(l.layer->position().z, 0);
}

// A layer or a camera with a kinematic body travels through its velocity, so that drawing interpolates it
// between steps like any body: it ends up where it would have been put.
TEST(Backgrounds, MoversWithABodyTravelWhereTheyWouldBePut) {
    for (bool body : {false, true}) {
        Layers l;
        auto& b = l.layer->addComponent<game::backgroundmove>();
        b.pararalEffet = 0.5f;
        if (body) l.layer->addComponent<qf::Rigidbody>().setBodyType(qf::BodyType::Kinematic);
        auto& follower = l.w.e.createObject("Follower");
        if (body) follower.addComponent<qf::Rigidbody>().setBodyType(qf::BodyType::Kinematic);
        follower.addComponent<game::cameraMove>().player = l.cam;
        l.w.frames(1);
        float fastest = 0;  // the layer's body speed: it moves through its velocity
        for (int i = 1; i <= 30; ++i) {
            l.cam->setPosition({0.1f * float(i), 0.05f * float(i), 0});
            l.w.frames(1);
            if (auto* rb = l.layer->getComponent<qf::Rigidbody>())
                fastest = std::max(fastest, rb->velocity().x);
        }
        EXPECT_EQ(fastest > 1, body);
        l.w.seconds(0.5);
        EXPECT_NEAR(l.layer->position().x, 1.5f, 1e-3f) << body;
        EXPECT_NEAR(l.layer->position().y, 0, 1e-4f) << body;
        EXPECT_NEAR(follower.position().x, 3, 1e-3f) << body;
        EXPECT_NEAR(follower.position().y, 1.5f, 1e-3f) << body;
        EXPECT_EQ(follower.position().z, -10) << body;
    }
}

}  // namespace
