// Plays both endless modes through the game binary, from the menu's entries to the loss: the archers shot
// one by one until the third wave or later, then the run lost. The inputs were planned by
// tools/shotplanner.py (a full draw at each archer as it comes near; the run's one continue taken).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/Dump.h"
#include "support/TestUtil.h"

namespace {

using Json = nlohmann::json;
using qftest::dumpObject;

struct Mode {
    const char* name;
    const char* input;
    int scene;
    int frames;
    const char* spawner;
    const char* key;
};

TEST(EndlessScenario, EachModePlayedToALossPastTheSecondWave) {
    const Mode modes[] = {
        {"run", "tests/data/endless1_to_loss.jsonl", 5, 12160, "SpondEnemyendless1", "bestwave1"},
        {"arena", "tests/data/endless2_to_loss.jsonl", 6, 7860, "spondENemyEndless2", "bestwave2"},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        auto dir = qftest::freshDir(std::string("scenario_endless_") + m.name);
        auto prefs = (dir / "prefs.db").string();
        auto dump = dir / "loss.json";
        auto run = qftest::runGame("--headless --scene 0 --frames " + std::to_string(m.frames) + " --input " +
                                   m.input + " --prefs " + prefs + " --dump " + dump.string());
        ASSERT_EQ(run.code, 0) << run.output;
        Json d = Json::parse(qftest::readFile(dump), nullptr, false);
        ASSERT_FALSE(d.is_discarded());
        ASSERT_EQ(d["scene"], m.scene);
        const Json* spawner = dumpObject(d, "Spawner");
        ASSERT_NE(spawner, nullptr);
        int wave = spawner->at("components")[m.spawner]["levelNum"].get<int>();
        EXPECT_GE(wave, 3);
        const Json* lose = dumpObject(d, "Game/HUD/EndPanel/Lose");
        ASSERT_NE(lose, nullptr);
        EXPECT_TRUE(lose->at("active").get<bool>()) << "the run ends in the loss panel";
        const Json* label = dumpObject(d, "Game/HUD/EndPanel/Lose/BestWave");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->at("components")["Text"]["text"],
                  "Wave " + std::to_string(wave) + "  -  best " + std::to_string(wave));
        EXPECT_EQ(d["prefs"][m.key], wave);
        // The record outlives the run: the menu, started afresh on the same save, shows it.
        auto menuDump = dir / "menu.json";
        auto menu = qftest::runGame("--headless --scene 0 --frames 3 --prefs " + prefs + " --dump " +
                                    menuDump.string());
        ASSERT_EQ(menu.code, 0) << menu.output;
        Json md = Json::parse(qftest::readFile(menuDump), nullptr, false);
        const Json* caption = dumpObject(md, std::string("Canvas/Panels/Generated/Entries/") +
                                                 (m.scene == 5 ? "EndlessRun" : "EndlessArena") + "/Best");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->at("components")["Text"]["text"], "Best wave " + std::to_string(wave));
    }
}

}  // namespace
