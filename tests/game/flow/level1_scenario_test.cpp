// Plays the first campaign level through the game binary from input files and reads the state dump.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/Registry.h"
#include "support/Dump.h"
#include "support/TestUtil.h"

namespace {

using Json = nlohmann::json;
using qftest::dumpObject;

using qftest::cueCount;
using qftest::GameRun;

// The prefix sets these runs' names apart from those of other tests.
GameRun play(const std::string& name, const std::string& args) {
    return qftest::playHeadless("scenario_" + name, args);
}

TEST(Level1, PlayedFromTheMenuToTheGateWinsAndOpensLevelTwo) {
    // Menu, the level select, play, a pause, three jumps over the gaps and the ledge star, the gate, back
    // to the menu and its level select.
    GameRun r = play("win", "--frames 690 --input tests/data/level1_win.jsonl");
    ASSERT_EQ(r.code, 0) << r.output;
    ASSERT_FALSE(r.dump.is_discarded());
    EXPECT_EQ(r.dump["scene"], 0);
    // The run went through a pause and the win, so a time scale of 1 shows that neither left the
    // clock stopped.
    EXPECT_EQ(r.dump["timeScale"], 1.0);
    const Json& prefs = r.dump["prefs"];
    EXPECT_EQ(prefs["stars1"], 3);
    EXPECT_EQ(prefs["Totalstars"], 3);
    // "level" holds the highest open level, so winning level 1 stores 2.
    EXPECT_EQ(prefs["level"], 2);
    EXPECT_GE(cueCount(r.dump, "win"), 1);
    EXPECT_EQ(cueCount(r.dump, "checkpoint"), 2);
    EXPECT_EQ(cueCount(r.dump, "die"), 0);
    // The select screen in front, level 2 open and preselected, level 3 still locked.
    std::string front;
    // Keeps the last direct child of Panels in dump order, taken as the one in front. The prefix
    // is 14 characters long, so a further slash from there on marks something deeper:
    // "Canvas/Panels/Campaign" counts, "Canvas/Panels/Campaign/Tiles" does not.
    for (const Json& o : r.dump["objects"]) {
        std::string path = o["path"];
        if (path.rfind("Canvas/Panels/", 0) == 0 && path.find('/', 14) == std::string::npos) front = path;
    }
    EXPECT_EQ(front, "Canvas/Panels/Campaign");
    const std::string tiles = "Canvas/Panels/Campaign/Tiles/Level";
    // A level is open when its button can be pressed and its lock is hidden; both objects are
    // checked for null before they are read.
    auto open = [&](int l) {
        const Json* b = dumpObject(r.dump, tiles + std::to_string(l));
        const Json* lock = dumpObject(r.dump, tiles + std::to_string(l) + "/Lock");
        return b && lock && b->at("components")["Button"]["interactable"] == true &&
               lock->at("active") == false;
    };
    EXPECT_TRUE(open(1));
    EXPECT_TRUE(open(2));
    EXPECT_FALSE(open(3));
    // The dump gives the selected button as an object path, so it is compared with the path of
    // tile 2.
    EXPECT_EQ(dumpObject(r.dump, "Canvas/Panels/Campaign")->at("components")["LevelManeger"]["levelButton"],
              tiles + "2");
    EXPECT_EQ(dumpObject(r.dump, tiles + "2/Highlight")->at("active"), true);
    EXPECT_EQ(dumpObject(r.dump, tiles + "1/Highlight")->at("active"), false);
    // Stars are numbered from 0, so Star2 is the third one, and index 3 of the color is its alpha.
    // Full alpha marks a star that was won.
    EXPECT_EQ(dumpObject(r.dump, tiles + "1/Star2")->at("components")["Image"]["color"][3], 1.0);
}

TEST(Level1, ThreeFallsLoseAndAVideoContinues) {
    GameRun r = play("continue", "--scene 1 --frames 1300 --input tests/data/level1_continue.jsonl");
    ASSERT_EQ(r.code, 0) << r.output;
    ASSERT_FALSE(r.dump.is_discarded());
    // Each fall costs one life and only the third brings the defeat, hence three "die" cues to one
    // "defeat".
    EXPECT_EQ(cueCount(r.dump, "die"), 3);
    EXPECT_EQ(cueCount(r.dump, "defeat"), 1);
    const Json* game = dumpObject(r.dump, "Game");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->at("components")["endMenu"]["issetnew"], true);
    // The continue gives a full set of lives again: 2 in numOfPlayers plus the archer in play make
    // the "x3" below.
    EXPECT_EQ(game->at("components")["playerManeger"]["numOfPlayers"], 2);
    const Json* lives = dumpObject(r.dump, "Game/HUD/TopBar/Lives/Count");
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(lives->at("components")["Text"]["text"], "x3");
    EXPECT_EQ(dumpObject(r.dump, "Game/HUD/EndPanel")->at("active"), false);
    // Nothing saved: a lost run writes no stars and unlocks nothing.
    EXPECT_FALSE(r.dump["prefs"].contains("stars1"));
    EXPECT_FALSE(r.dump["prefs"].contains("level"));
}

TEST(Level1, APaidContinueCostsAThousandCoins) {
    // The coins are set to exactly the price, so 1000 - 1000 leaves 0 and a second charge or a
    // wrong price would show.
    GameRun r =
        play("continue_coins",
             "--scene 1 --frames 1300 --set-int coins=1000 --input tests/data/level1_continue_coins.jsonl");
    ASSERT_EQ(r.code, 0) << r.output;
    ASSERT_FALSE(r.dump.is_discarded());
    EXPECT_EQ(r.dump["prefs"]["coins"], 0);
    EXPECT_EQ(dumpObject(r.dump, "Game/HUD/TopBar/Lives/Count")->at("components")["Text"]["text"], "x3");
    EXPECT_EQ(dumpObject(r.dump, "Game/HUD/EndPanel/Lose/Continue")->at("active"), false);
}

TEST(Level1, WalkingWithAStillDrawingFingerKeepsTheDraw) {
    // Draw standing still in the middle of the first stretch, hold the finger still and run: the draw at
    // the latch and two seconds into the run must be the same.
    auto dir = qftest::freshDir("walk_and_aim");
    // The archer walks from frame 2 to 50 and stands. The finger lands at 90, has pulled 200
    // pixels to the left by 94 and then holds still, while the joystick starts the run at 100.
    qftest::writeFile(dir / "input.jsonl", R"({"frame": 2, "joystick": [1.0, 0.0]}
{"frame": 50, "joystick": [0.0, 0.0]}
{"frame": 90, "touch": {"id": 1, "phase": "began", "x": 1200, "y": 700}}
{"frame": 92, "touch": {"id": 1, "phase": "moved", "x": 1190, "y": 700}}
{"frame": 94, "touch": {"id": 1, "phase": "moved", "x": 1000, "y": 650}}
{"frame": 100, "joystick": [1.0, 0.0]}
)");
    // Each call plays the same input from the start and stops at another frame, so the two dumps
    // are two moments of one story. An archer missing from the dump gives a null value, which the
    // is_object check catches.
    auto draw = [&](int frames) {
        GameRun r =
            play("walk_and_aim_" + std::to_string(frames), "--scene 1 --frames " + std::to_string(frames) +
                                                               " --input " + (dir / "input.jsonl").string());
        EXPECT_EQ(r.code, 0) << r.output;
        const Json* archer = dumpObject(r.dump, "Archer");
        return archer ? archer->at("components")["bowScript"] : Json();
    };
    // Frame 98 lies after the last finger move at 94 and before the run at 100; frame 160 is 60
    // frames into the run.
    Json atLatch = draw(98), later = draw(160);
    ASSERT_TRUE(atLatch.is_object() && later.is_object());
    // The draw must be held at both moments, otherwise the comparison would be of a bow at rest.
    ASSERT_EQ(atLatch["clickCheck"], true);
    ASSERT_EQ(later["clickCheck"], true);
    // A draw of real length is required, since two zero lengths would also be equal.
    EXPECT_GT(atLatch["lengthX"].get<float>(), 0.1f);
    for (const char* field : {"lengthX", "lengthY", "angle"})
        EXPECT_NEAR(later[field].get<float>(), atLatch[field].get<float>(), 1e-3f) << field;
    // The archer did run meanwhile.
    EXPECT_GT(later["clickPoint"][0].get<float>() - atLatch["clickPoint"][0].get<float>(), 5);
}

// Every case starts in level 1 and pauses at frame 30. What follows differs: nothing, a second
// Escape, or keys that act on the focused button. In the last case two Downs move the focus from
// Resume to the button that leads to the menu, scene 0.
TEST(Level1, EscapeTogglesPauseAndPanelKeysPressTheFocusedButton) {
    struct Key {
        int frame;
        const char* name;
        int frames = 1;  // held for
    };
    struct Case {
        const char* name;
        std::vector<Key> keys;
        int frames;
        float timeScale;
        bool panel;
        int scene;
    } cases[] = {
        {"escape_pauses", {{30, "escape"}}, 40, 0, true, 1},
        {"escape_again_resumes", {{30, "escape"}, {40, "escape"}}, 60, 1, false, 1},
        // Space presses the focused Resume, and the jump button under the panel hears nothing.
        {"space_resumes", {{30, "escape"}, {40, "space"}}, 100, 1, false, 1},
        // Up held while paused moves the focus and is not replayed as a jump after the resume.
        {"up_not_replayed", {{30, "escape"}, {32, "up", 5}, {40, "escape"}}, 100, 1, false, 1},
        {"down_down_enter_menu",
         {{30, "escape"}, {34, "down"}, {36, "down"}, {40, "return"}},
         50,
         1,
         false,
         0},
    };
    for (const Case& c : cases) {
        auto dir = qftest::freshDir(std::string("pause_keys_") + c.name);
        std::string lines;
        // Writes a down line and an up line per key. {32, "up", 5} goes down at 32 and up at 37,
        // which is before the Escape at 40, so the frames in the file keep rising.
        for (const Key& k : c.keys) {
            lines += R"({"frame": )" + std::to_string(k.frame) + R"(, "key": {"name": ")" + k.name +
                     R"(", "down": true}})" + "\n";
            lines += R"({"frame": )" + std::to_string(k.frame + k.frames) + R"(, "key": {"name": ")" +
                     k.name + R"(", "down": false}})" + "\n";
        }
        qftest::writeFile(dir / "input.jsonl", lines);
        GameRun r =
            play(std::string("pause_keys_run_") + c.name, "--scene 1 --frames " + std::to_string(c.frames) +
                                                              " --input " + (dir / "input.jsonl").string());
        ASSERT_EQ(r.code, 0) << c.name << ": " << r.output;
        ASSERT_FALSE(r.dump.is_discarded()) << c.name;
        EXPECT_EQ(r.dump["scene"], c.scene) << c.name;
        EXPECT_EQ(r.dump["timeScale"].get<float>(), c.timeScale) << c.name;
        // The objects checked below belong to level 1, and the case that ends in the menu has none
        // of them.
        if (c.scene != 1) continue;
        EXPECT_EQ(dumpObject(r.dump, "Game/HUD/PausePanel")->at("active"), c.panel) << c.name;
        const Json* archer = dumpObject(r.dump, "Archer");
        ASSERT_NE(archer, nullptr) << c.name;
        // The archer stands at a height of about 0, so 0.05 allows for contact with the ground but
        // not for a jump under way.
        EXPECT_LT(archer->at("position")[1].get<float>(), 0.05f) << c.name << ": the archer jumped";
    }
}

}  // namespace
