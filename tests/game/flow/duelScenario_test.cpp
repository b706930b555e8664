// The duel played through the game binary with two fingers at once: the left finger's three shots fell the
// red archer, the right finger's two wound the blue one, then the round panel names the winner.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/Dump.h"
#include "support/TestUtil.h"

namespace {

using Json = nlohmann::json;
using qftest::dumpObject;

constexpr int kDuelScene = 7;

TEST(DuelScenario, TwoFingersPlayARoundToOneArchersFallAndThePanel) {
    auto dir = qftest::freshDir("scenario_duel");
    auto dump = dir / "dump.json";
    auto run = qftest::runGame("--headless --scene " + std::to_string(kDuelScene) +
                               " --frames 420 --input tests/data/duel_two_fingers.jsonl --prefs " +
                               (dir / "prefs.db").string() + " --dump " + dump.string());
    ASSERT_EQ(run.code, 0) << run.output;
    Json d = Json::parse(qftest::readFile(dump), nullptr, false);
    ASSERT_FALSE(d.is_discarded());

    // Each archer's arrows struck only the other: three hits of 60 fell red, two left blue at 60.
    const Json* blue = dumpObject(d, "Duel/Left");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->at("components")["health"]["healthAmount"], 60.0);
    EXPECT_FALSE(blue->at("components")["health"]["dead"].get<bool>());
    EXPECT_EQ(dumpObject(d, "Duel/Right"), nullptr) << "the fallen archer is removed after its fall";
    EXPECT_EQ(qftest::cueCount(d, "die"), 1);

    const Json* round = dumpObject(d, "Duel/Round");
    ASSERT_NE(round, nullptr);
    EXPECT_TRUE(round->at("components")["duelRound"]["over"].get<bool>());
    EXPECT_EQ(round->at("components")["duelRound"]["winner"], 1);
    const Json* panel = dumpObject(d, "HUD/RoundPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->at("active").get<bool>());
    EXPECT_EQ(dumpObject(d, "HUD/RoundPanel/Winner")->at("components")["Text"]["text"], "Blue archer wins!");
    EXPECT_EQ(qftest::cueCount(d, "win"), 1);

    // Five arrows loosed; the winner's draw after the fall is not one of them.
    EXPECT_EQ(qftest::cueCount(d, "fire"), 5);
    EXPECT_TRUE(blue->at("components")["player2"]["deed"].get<bool>()) << "the round stopped its bow";
    // A duel pays nothing and saves nothing.
    EXPECT_FALSE(d["prefs"].contains("coins"));
}

}  // namespace
