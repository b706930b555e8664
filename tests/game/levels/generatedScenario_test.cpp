// Plays generated level 1 through the game binary: from the menu's list into the generated-level scene,
// then a walk to the right until the first archers are copied in; and the whole level, shot by shot, to
// its complete panel and back to the list.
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

// tests/data/generated_level1_clear.jsonl was planned by tools/shotplanner.py: walk, stop, a full draw
// at each archer as it comes in, until the panel shows; then Menu and the generated tab.
TEST(GeneratedScenario, LevelOnePlayedToItsEndOpensLevelTwo) {
    auto dir = qftest::freshDir("scenario_generated_clear");
    const std::string input = " --input tests/data/generated_level1_clear.jsonl --prefs ";
    {
        auto dump = dir / "end.json";
        auto run = qftest::runGame("--headless --scene 0 --frames 2860" + input + (dir / "a.db").string() +
                                   " --dump " + dump.string());
        ASSERT_EQ(run.code, 0) << run.output;
        Json d = Json::parse(qftest::readFile(dump), nullptr, false);
        ASSERT_FALSE(d.is_discarded());
        ASSERT_EQ(d["scene"], 4);
        const Json* spawner = dumpObject(d, "Spawner");
        ASSERT_NE(spawner, nullptr);
        EXPECT_EQ(spawner->at("components")["spondEnemy"]["liveEnemys"], 0);
        EXPECT_EQ(spawner->at("components")["spondEnemy"]["index"], 11);
        const Json* panel = dumpObject(d, "LevelUI/Complete");
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->at("active").get<bool>()) << "the level-complete panel shows";
        EXPECT_EQ(d["prefs"]["level"], 1);
    }
    auto dump = dir / "menu.json";
    auto run = qftest::runGame("--headless --scene 0 --frames 2890" + input + (dir / "b.db").string() +
                               " --dump " + dump.string());
    ASSERT_EQ(run.code, 0) << run.output;
    Json d = Json::parse(qftest::readFile(dump), nullptr, false);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(d["scene"], 0);
    EXPECT_EQ(d["prefs"]["level"], 1);
    int wins = 0;
    for (const Json& c : d["cues"]) wins += c["name"] == "win";
    EXPECT_EQ(wins, 1) << "the finish plays once";
    const std::string list = "Canvas/Panels/Generated/Entries/Levels/List/";
    struct Mark {
        const char* path;
        bool shown;
    } marks[] = {
        {"Level1/Done", true}, {"Level2/Next", true}, {"Level2/Done", false}, {"Level3/Next", false}};
    for (const Mark& m : marks) {
        const Json* o = dumpObject(d, list + m.path);
        ASSERT_NE(o, nullptr) << m.path;
        EXPECT_EQ(o->at("active").get<bool>(), m.shown) << m.path;
    }
}

}  // namespace
