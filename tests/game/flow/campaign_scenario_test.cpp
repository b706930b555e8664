// Plays campaign levels 2 and 3 to the win from input files (built from tests/data/*.play by
// tools/playscript.py) and reads the state dumps: the win panel at the end of the run, then the menu.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/Dump.h"
#include "support/TestUtil.h"

namespace {

using Json = nlohmann::json;
using qftest::dumpObject;

using qftest::cueCount;
using qftest::GameRun;

GameRun play(const std::string& name, const std::string& args) {
    return qftest::playHeadless("campaign_" + name, args);
}

bool active(const Json& dump, const std::string& path) {
    return qftest::dumpedActive(dump, path);
}

const Json& component(const Json& dump, const std::string& path, const std::string& type) {
    static const Json none;
    const Json* o = dumpObject(dump, path);
    return o && o->at("components").contains(type) ? o->at("components")[type] : none;
}

// The win panel of a run that took every star, with no life lost.
void expectThreeStarWin(const Json& dump) {
    EXPECT_TRUE(active(dump, "Game/HUD/EndPanel/Win"));
    EXPECT_FALSE(active(dump, "Game/HUD/EndPanel/Lose"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            component(dump, "Game/HUD/EndPanel/Win/StarSlots/Slot" + std::to_string(i), "Image")["sprite"],
            "ui/icon_star")
            << i;
    const Json& end = component(dump, "Game", "endMenu");
    EXPECT_EQ(end["stars"], 3);
    int coins = end["startcoins"].get<int>();
    EXPECT_GT(coins, 0);
    EXPECT_EQ(component(dump, "Game/HUD/EndPanel/Win/RunCoins/Count", "Text")["text"], std::to_string(coins));
    EXPECT_TRUE(active(dump, "Game/HUD/EndPanel/Win/DoubleCoins"));
    EXPECT_EQ(component(dump, "Game", "playerManeger")["numOfPlayers"], 2) << "a life was lost";
    EXPECT_GE(cueCount(dump, "win"), 1);
}

// The campaign panel in front, levels 1 to `open` open and `open` preselected, the next one locked.
void expectSelectOpensUpTo(const Json& dump, int open) {
    EXPECT_EQ(dump["scene"], 0);
    std::string front;
    for (const Json& o : dump["objects"]) {
        std::string path = o["path"];
        if (path.rfind("Canvas/Panels/", 0) == 0 && path.find('/', 14) == std::string::npos) front = path;
    }
    EXPECT_EQ(front, "Canvas/Panels/Campaign");
    const std::string tiles = "Canvas/Panels/Campaign/Tiles/Level";
    for (int l = 1; l <= 3; ++l) {
        bool isOpen = component(dump, tiles + std::to_string(l), "Button")["interactable"] == true &&
                      !active(dump, tiles + std::to_string(l) + "/Lock");
        EXPECT_EQ(isOpen, l <= open) << "level " << l;
    }
    EXPECT_EQ(component(dump, "Canvas/Panels/Campaign", "LevelManeger")["levelButton"],
              tiles + std::to_string(open));
}

TEST(Level2, PlayedToTheGateWinsThreeStarsAndOpensLevelThree) {
    const std::string args = "--scene 2 --set-int level=2 --input tests/data/level2_win.jsonl --frames ";
    GameRun won = play("level2_won", args + "2810");
    ASSERT_EQ(won.code, 0) << won.output;
    ASSERT_FALSE(won.dump.is_discarded());
    EXPECT_EQ(won.dump["scene"], 2);
    expectThreeStarWin(won.dump);
    // Level 2 has a level after it: Next is offered, the generated levels are not.
    EXPECT_TRUE(active(won.dump, "Game/HUD/EndPanel/Win/NextButton"));
    EXPECT_FALSE(active(won.dump, "Game/HUD/EndPanel/Win/GeneratedButton"));
    EXPECT_EQ(cueCount(won.dump, "checkpoint"), 3);
    // Every enemy of the level was shot down on the way: three archers, three walkers and the gunner.
    EXPECT_EQ(cueCount(won.dump, "die"), 7);
    const Json& prefs = won.dump["prefs"];
    EXPECT_EQ(prefs["stars2"], 3);
    EXPECT_EQ(prefs["Totalstars"], 3);
    EXPECT_EQ(prefs["level"], 3);

    GameRun menu = play("level2_menu", args + "2840");
    ASSERT_EQ(menu.code, 0) << menu.output;
    ASSERT_FALSE(menu.dump.is_discarded());
    expectSelectOpensUpTo(menu.dump, 3);
    EXPECT_EQ(component(menu.dump, "Canvas/Panels/Campaign/Tiles/Level2/Star2", "Image")["color"][3], 1.0);
}

TEST(Level3, TheBossFallsAndTheWinOffersTheGeneratedLevelsNotNext) {
    const std::string args = "--scene 3 --set-int level=3 --input tests/data/level3_boss.jsonl --frames ";
    GameRun won = play("level3_won", args + "3825");
    ASSERT_EQ(won.code, 0) << won.output;
    ASSERT_FALSE(won.dump.is_discarded());
    EXPECT_EQ(won.dump["scene"], 3);
    expectThreeStarWin(won.dump);
    EXPECT_EQ(cueCount(won.dump, "checkpoint"), 3);
    // Eight enemies on the way and the boss, whose bar ran down from its full health to nothing.
    EXPECT_EQ(cueCount(won.dump, "die"), 9);
    const Json& bar = component(won.dump, "BossBar/Bar", "Slider");
    EXPECT_EQ(bar["maxValue"], 1260.0);
    EXPECT_EQ(bar["value"], 0.0);
    EXPECT_EQ(dumpObject(won.dump, "Level/Boss/Body"), nullptr) << "the fallen boss is removed";
    // The win comes a second after the boss's fall, once.
    int fall = -1, win = -1;
    for (const Json& c : won.dump["cues"]) {
        if (c["name"] == "die") fall = c["frame"];
        if (c["name"] == "win" && win < 0) win = c["frame"];
    }
    EXPECT_EQ(cueCount(won.dump, "win"), 1);
    EXPECT_NEAR(win - fall, 60, 2);
    // The last campaign level: no Next (it would load the generated-level scene unasked), the generated
    // levels instead, and the menu.
    EXPECT_FALSE(active(won.dump, "Game/HUD/EndPanel/Win/NextButton"));
    EXPECT_TRUE(active(won.dump, "Game/HUD/EndPanel/Win/GeneratedButton"));
    EXPECT_TRUE(active(won.dump, "Game/HUD/EndPanel/Win/MenuButton"));
    const Json& prefs = won.dump["prefs"];
    EXPECT_EQ(prefs["stars3"], 3);
    EXPECT_EQ(prefs["level"], 4);

    GameRun generated = play("level3_generated", args + "3840");
    ASSERT_EQ(generated.code, 0) << generated.output;
    ASSERT_FALSE(generated.dump.is_discarded());
    EXPECT_EQ(generated.dump["scene"], 4);
}

TEST(Level3, AFallToTheBossStartsAgainAtTheArenaCheckpoint) {
    // The same run to the arena, then standing still: the first blast kills, and the next archer stands at
    // the checkpoint at the foot of the stairs, past the bridge that gave way, with full health.
    auto dir = qftest::freshDir("campaign_level3_fall_input");
    std::istringstream full(qftest::readFile("tests/data/level3_boss.jsonl"));
    std::string cut;
    for (std::string line; std::getline(full, line);)
        if (Json::parse(line)["frame"].get<int>() <= 2740) cut += line + "\n";
    qftest::writeFile(dir / "input.jsonl", cut);
    GameRun r = play("level3_fall",
                     "--scene 3 --set-int level=3 --frames 3100 --input " + (dir / "input.jsonl").string());
    ASSERT_EQ(r.code, 0) << r.output;
    ASSERT_FALSE(r.dump.is_discarded());
    const Json& manager = component(r.dump, "Game", "playerManeger");
    EXPECT_EQ(manager["spondPosition"], "Level/CheckpointC");
    EXPECT_EQ(manager["numOfPlayers"], 1);
    const Json* archer = dumpObject(r.dump, "Archer");
    ASSERT_NE(archer, nullptr);
    EXPECT_NEAR(archer->at("position")[0].get<float>(), 131.5f, 0.01f);
    EXPECT_EQ(archer->at("components")["health"]["healthAmount"], 100.0);
    EXPECT_FALSE(active(r.dump, "Game/HUD/EndPanel"));
}

}  // namespace
