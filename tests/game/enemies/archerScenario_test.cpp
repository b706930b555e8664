// Plays level 1 through the game binary: the player walks up to the first enemy archer and shoots it
// until it breaks apart; the state dump has the cue, the coins and the kill count.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/Dump.h"
#include "support/TestUtil.h"

namespace {

using Json = nlohmann::json;
using qftest::dumpObject;

TEST(ArcherScenario, ShotUntilItBreaksApartPaysAndCounts) {
    auto dir = qftest::freshDir("scenario_archer_kill");
    auto dump = dir / "dump.json";
    auto run = qftest::runGame(
        "--headless --scene 1 --frames 330 --input tests/data/level1_archer_kill.jsonl --prefs " +
        (dir / "prefs.db").string() + " --dump " + dump.string());
    ASSERT_EQ(run.code, 0) << run.output;
    Json d = Json::parse(qftest::readFile(dump), nullptr, false);
    ASSERT_FALSE(d.is_discarded());

    int dead = 0, die = 0, shots = 0;
    for (const Json& c : d["cues"]) {
        dead += c["name"] == "dead";
        die += c["name"] == "die";
        shots += c["name"] == "shoot";
    }
    EXPECT_EQ(shots, 4);
    EXPECT_EQ(dead, 1) << "the kill sequence ran once";
    EXPECT_EQ(die, 1);
    // Level 1's reward of 60 through the end screen, and 3 for the kill.
    EXPECT_EQ(d["prefs"]["coins"], 63);
    const Json* counter = dumpObject(d, "Game/HUD/TopBar/Kills/Count");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->at("components")["killEnemy"]["killenemes"], 1);
    EXPECT_EQ(counter->at("components")["Text"]["text"], "1");
    // Broken apart: the archer's pieces are loose and its bow lies on its own; the player lives.
    const Json* archer = dumpObject(d, "Level/EnemyArcher1/Archer");
    ASSERT_NE(archer, nullptr) << "still there for two seconds after its death";
    EXPECT_EQ(archer->at("components")["enemyHealth"]["dead"], true);
    EXPECT_EQ(archer->at("components")["enemyScript"]["live"], false);
    const Json* head = dumpObject(d, "Level/EnemyArcher1/Archer/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->at("components")["Rigidbody"]["bodyType"], "dynamic");
    EXPECT_NE(dumpObject(d, "Bow"), nullptr);
    bool playerAlive = false;
    for (const Json& o : d["objects"])
        if (o["tag"] == "Player" && o["active"] == true && o["components"].contains("health"))
            playerAlive = playerAlive || o["components"]["health"]["dead"] == false;
    EXPECT_TRUE(playerAlive);
}

}  // namespace
