/*
 * Loads the practice target from its JSON template into a bare engine with physics and a ground
 * box, then follows it from full health through damage to death, toppling and removal. Time passes
 * only in the hand-stepped loops of 1/60 s frames, so each check on settling, falling or removal
 * depends on the loop before it. The coin state is reset first and last so that no balance leaks
 * between tests.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/ContentLoader.h"
#include "engine/core/EngineCore.h"
#include "engine/core/SqlitePrefs.h"
#include "engine/physics/PhysicsSystem.h"
#include "game/player/health.h"
#include "game/progress/coin.h"
#include "platform/Physics.h"
#include "platform/UI.h"
#include "support/TestUtil.h"

namespace {

TEST(Dummy, TakesArrowsShowsItOnItsBarAndTopplesWhenKilled) {
    game::coin::resetForTests();
    auto prefs = qf::SqlitePrefs::open((qftest::freshDir("dummy") / "prefs.db").string()).store;
    qf::EngineCore e;
    e.setPrefs(prefs.get());
    e.addSystem(std::make_unique<qf::PhysicsSystem>(e));
    auto& floor = e.createObject("Floor");
    floor.setTag("Ground");
    // The box is 1 high, so centring it at -0.5 puts its top at y = 0, the height checked later.
    floor.setPosition({0, -0.5f});
    floor.addComponent<qf::BoxCollider>().size = {20, 1};

    std::unique_ptr<qf::Object> tree;
    ASSERT_EQ(qf::loadTemplateFile(e, e.contentDir(), "templates/dummy.json", tree), "");
    qf::Object& dummy = e.addToScene(std::move(tree));
    dummy.setPosition({4, 0});
    for (int i = 0; i < 30; ++i) e.frame(1.0 / 60);

    EXPECT_EQ(dummy.tag(), "enemy");
    auto* hp = dummy.getComponent<game::health>();
    ASSERT_NE(hp, nullptr);
    EXPECT_FALSE(hp->isPlayer);
    EXPECT_NEAR(dummy.position().y, 0, 0.05f) << "stands on the floor";
    auto* value = dummy.find("HealthBar/Value")->getComponent<qf::Text>();
    auto* slider = dummy.find("HealthBar/Track")->getComponent<qf::Slider>();
    EXPECT_EQ(value->text, "300");
    EXPECT_FLOAT_EQ(slider->maxValue, 300);

    hp->reduceHealth(60);
    EXPECT_EQ(value->text, "240");
    EXPECT_FLOAT_EQ(slider->value, 240);

    // A Ref turns false once its object is gone, where a raw pointer would dangle.
    qf::Ref<qf::Object> alive = &dummy;
    qf::Object* body = dummy.find("Body");
    // Four blows of 60 take the remaining 240 to exactly 0.
    for (int i = 0; i < 4; ++i) hp->reduceHealth(60);
    EXPECT_TRUE(hp->dead);
    EXPECT_EQ(value->text, "0");
    for (int i = 0; i < 60; ++i) e.frame(1.0 / 60);
    EXPECT_NEAR(body->rotation(), -90, 0.5f) << "lies on the floor";
    EXPECT_FALSE(dummy.find("HealthBar")->activeSelf());
    EXPECT_EQ(dummy.getComponent<qf::Rigidbody>(), nullptr) << "frozen where it fell";
    EXPECT_NEAR(dummy.position().y, 0, 0.05f);
    EXPECT_EQ(game::coin::Instance(*prefs).getcoin(), 0) << "practice pays nothing";
    // Together with the 60 frames above this makes 122 frames, just over two seconds since the
    // last blow.
    for (int i = 0; i < 62; ++i) e.frame(1.0 / 60);
    EXPECT_FALSE(alive);
    e.clearAll();
    game::coin::resetForTests();
}

}  // namespace
