// Histories that grow with play are bounded, and diagnostic lines go where a player and a developer
// expect them: all of them to the dump and the log file, only the engine's warnings and errors to stderr.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/EngineCore.h"
#include "engine/core/StateDump.h"
#include "support/TestUtil.h"

using namespace qf;
using json = nlohmann::json;

TEST(LogAndDump, CueAndLogHistoriesKeepTheNewestAndCountTheRest) {
    EngineCore e;
    const size_t extra = 7;
    for (size_t i = 0; i < Log::kKeep + extra; ++i) e.log().info("line " + std::to_string(i));
    for (size_t i = 0; i < Diagnostics::kCueKeep + extra; ++i) e.diagnostics().addCue(int64_t(i), "shoot");
    EXPECT_EQ(e.log().entries().size(), Log::kKeep);
    EXPECT_EQ(e.log().entries().front().text, "line " + std::to_string(extra));
    EXPECT_EQ(e.diagnostics().cues.size(), Diagnostics::kCueKeep);
    EXPECT_EQ(e.diagnostics().cues.front().frame, int64_t(extra));
    json d = buildStateDump(e);
    EXPECT_EQ(d["logDropped"], extra);
    EXPECT_EQ(d["cuesDropped"], extra);
    EXPECT_EQ(d["log"].size(), Log::kKeep);
}

TEST(LogAndDump, GameLinesGoToTheLogFileAndTheDumpAndStderrOnlyWhenVerbose) {
    auto dir = qftest::freshDir("log_lines");
    std::string prefs = (dir / "save" / "p.db").string();
    std::string input = (dir / "in.jsonl").string();
    // A volume change logs its bare value at info level: a game line, not the engine's.
    qftest::writeFile(input,
                      "{\"frame\": 2, \"call\": \"audioManage.MusicVoioumChange\", \"args\": [0.25]}\n");
    std::string common = "--headless --frames 3 --scene 8 --input " + input + " --prefs " + prefs;
    auto quiet = qftest::runGame(common + " --dump " + (dir / "d.json").string());
    ASSERT_EQ(quiet.code, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("0.25"), std::string::npos) << quiet.output;
    std::string logFile = qftest::readFile(dir / "save" / "quiverfell.log");
    EXPECT_NE(logFile.find("[info] 0.25"), std::string::npos) << logFile;
    json d = json::parse(qftest::readFile(dir / "d.json"));
    bool inDump = false;
    for (auto& l : d["log"]) inDump = inDump || (l["text"] == "0.25" && l["level"] == "info");
    EXPECT_TRUE(inDump);

    auto verbose = qftest::runGame(common + " --verbose");
    EXPECT_NE(verbose.output.find("[info] 0.25"), std::string::npos) << verbose.output;
    // The run before stays as .1; a chosen file takes the lines instead.
    EXPECT_EQ(qftest::readFile(dir / "save" / "quiverfell.log.1"), logFile);
    auto chosen = qftest::runGame(common + " --log " + (dir / "mine.log").string());
    EXPECT_NE(qftest::readFile(dir / "mine.log").find("[info] 0.25"), std::string::npos);

    // The engine's own warnings reach stderr without --verbose.
    std::string bad = (dir / "bad.jsonl").string();
    qftest::writeFile(bad, "{\"frame\": 2, \"press\": \"NoSuchButton\"}\n");
    auto engineLine = qftest::runGame("--headless --frames 3 --scene 8 --prefs " + prefs + " --input " + bad);
    EXPECT_NE(engineLine.output.find("[error] input line 1"), std::string::npos) << engineLine.output;
}
