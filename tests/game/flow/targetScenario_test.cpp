// Target practice played through the game binary: six shots of the standing bow, four of them strike the
// gliding targets, and when the clock runs out the panel shows the score against the best one kept.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/Dump.h"
#include "support/TestUtil.h"

namespace {

using Json = nlohmann::json;
using qftest::dumpObject;

constexpr int kTargetScene = 11;
constexpr int kRunScore = 20;  // four strikes on the rings

// Runs the game for the given number of frames and returns its parsed dump. Each name gets its own
// fresh directory, so no best score carries over between runs. A failed exit is reported with
// EXPECT, since ASSERT cannot be used in a function that returns a value. Parsing does not throw:
// a malformed dump comes back discarded, which callers must check before reading it.
Json play(const std::string& name, int frames, const std::string& extra = "") {
    auto dir = qftest::freshDir("scenario_target_" + name);
    auto dump = dir / "dump.json";
    auto run = qftest::runGame("--headless --scene " + std::to_string(kTargetScene) + " --frames " +
                               std::to_string(frames) + " --input tests/data/target_practice.jsonl --prefs " +
                               (dir / "prefs.db").string() + " --dump " + dump.string() + " " + extra);
    EXPECT_EQ(run.code, 0) << run.output;
    return Json::parse(qftest::readFile(dump), nullptr, false);
}

// Returns a reference into d, so the dump must outlive it, and d must hold a Round object with a
// targetRange component.
const Json& round(const Json& d) {
    return dumpObject(d, "Round")->at("components")["targetRange"];
}

// Frame 500 falls after the scoring strikes but before the clock runs out, so the score is already
// on the HUD while nothing has been saved.
TEST(TargetScenario, StrikesScoreOnTheScreenWhileTheClockRuns) {
    Json d = play("midway", 500);
    ASSERT_FALSE(d.is_discarded());
    EXPECT_EQ(round(d)["score"], kRunScore);
    EXPECT_FALSE(round(d)["over"].get<bool>());
    EXPECT_EQ(dumpObject(d, "HUD/Score/Value")->at("components")["Text"]["text"], std::to_string(kRunScore));
    EXPECT_EQ(dumpObject(d, "HUD/Time/Value")->at("components")["Text"]["text"], "37");
    EXPECT_FALSE(d["prefs"].contains("targetbest")) << "the best is kept when the round ends";
}

TEST(TargetScenario, TheRoundEndsWithThePanelAndKeepsTheBest) {
    // The same 20-point run meets two saves. With no best stored, 20 becomes the record; with 35
    // set beforehand, 20 falls short, so 35 stays and the panel shows both numbers. The name also
    // labels the run's directory, so it must differ between cases.
    struct Case {
        const char* name;
        std::string extra;
        int best;
        std::string line;
    } cases[] = {
        {"first", "", kRunScore, "New best: 20"},
        {"beaten", "--set-int targetbest=35", 35, "Score 20\nBest 35"},
    };
    for (const Case& c : cases) {
        // The input is the same as in the midway run; only the longer frame count carries the
        // round past its end.
        Json d = play(c.name, 2800, c.extra);
        ASSERT_FALSE(d.is_discarded()) << c.name;
        EXPECT_TRUE(round(d)["over"].get<bool>()) << c.name;
        EXPECT_TRUE(dumpObject(d, "HUD/EndPanel")->at("active").get<bool>()) << c.name;
        EXPECT_EQ(dumpObject(d, "HUD/EndPanel/Result")->at("components")["Text"]["text"], c.line) << c.name;
        EXPECT_EQ(d["prefs"]["targetbest"], c.best) << c.name;
        EXPECT_TRUE(dumpObject(d, "Range/Archer")->at("components")["bowsriptStatic"]["deed"].get<bool>())
            << c.name << ": the bow stops with the clock";
    }
}

}  // namespace
