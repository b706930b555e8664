// Plays generated level 1 through the game binary: from the menu's list into the generated-level scene,
// then a walk to the right until the first archers are copied in.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "support/Dump.h"
#include "support/TestUtil.h"

namespace {

using Json = nlohmann::json;
using qftest::dumpObject;

TEST(GeneratedScenario, TheListStartsLevelOneAndWalkingBringsTheArchersIn) {
    auto dir = qftest::freshDir("scenario_generated_walk");
    auto dump = dir / "dump.json";
    auto run = qftest::runGame(
        "--headless --scene 0 --frames 400 --input tests/data/generated_level1_walk.jsonl --prefs " +
        (dir / "prefs.db").string() + " --dump " + dump.string());
    ASSERT_EQ(run.code, 0) << run.output;
    Json d = Json::parse(qftest::readFile(dump), nullptr, false);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["scene"], 4);

    const Json* title = dumpObject(d, "LevelUI/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->at("components")["Text"]["text"], "LEVEL 1");
    const Json* spawner = dumpObject(d, "Spawner");
    ASSERT_NE(spawner, nullptr);
    const Json& s = spawner->at("components")["spondEnemy"];
    EXPECT_EQ(s["numOfEnemy"], 11);
    EXPECT_EQ(s["liveEnemys"], 11);
    EXPECT_GE(s["index"].get<int>(), 1) << "the player came within reach of the first point";
    // The barrier one spacing past the eleventh point, below the ground.
    const Json* barrier = dumpObject(d, "Level/Barrier");
    ASSERT_NE(barrier, nullptr);
    float startX = s["points"][0][0].get<float>() - 24.8f * 2;
    EXPECT_NEAR(barrier->at("position")[0].get<float>(), startX + 24.8f * 13, 1e-2);
    EXPECT_NEAR(barrier->at("position")[1].get<float>(), -4.544f, 1e-4);

    // Each copy stands on its ledge at its point's height (start plus 0 to 10).
    int copies = 0;
    for (const Json& o : d["objects"]) {
        const std::string path = o["path"];
        if (path.rfind("LedgeArcher", 0) != 0 || !path.ends_with("/EnemyArcher/Archer")) continue;
        ++copies;
        float x = o["position"][0].get<float>(), y = o["position"][1].get<float>();
        bool onItsPoint = false;
        for (const Json& q : s["points"])
            onItsPoint = onItsPoint ||
                         (std::abs(q[0].get<float>() - x) < 0.1f && std::abs(q[1].get<float>() - y) < 0.1f);
        EXPECT_TRUE(onItsPoint) << "archer at " << x << ", " << y;
        EXPECT_EQ(o["components"]["enemyHealth"]["h"], 75) << "70 + level 1 x 5";
    }
    EXPECT_EQ(copies, s["index"].get<int>());
}

}  // namespace
