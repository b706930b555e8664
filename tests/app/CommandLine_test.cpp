/*
 * Checks how the game starts and how it ends, at two levels. The CommandLine tests call
 * parseCommandLine in this process and look at the Options it fills or the error text it gives.
 * The App tests run the built game through qftest::runGame and judge it from outside: by its exit
 * code (0 for a good run, 2 for bad usage, content, input or preferences), by what it printed, and
 * by the dump, store and recording files it left.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/CommandLine.h"
#include "support/TestUtil.h"

using namespace qf;
using nlohmann::json;

// Flags that stand alone (--headless, --windowed) are mixed with flags that take the next argument
// as their value, so a flag that swallowed one argument too many or too few would upset what
// follows it.
TEST(CommandLine, ParsesEveryOption) {
    Options o;
    std::string err;
    ASSERT_TRUE(parseCommandLine(
        {"--scene",     "8",         "--prefs",      "p.db",        "--headless", "--frames",  "60",
         "--seed",      "9",         "--input",      "in.jsonl",    "--record",   "rec.jsonl", "--screenshot",
         "s.png",       "--dump",    "d.json",       "--ad-result", "skipped",    "--set-int", "coins=5",
         "--set-float", "sound=0.5", "--set-string", "name=a=b",    "--windowed"},
        o, err))
        << err;
    EXPECT_EQ(o.scene, 8);
    EXPECT_EQ(o.prefs, "p.db");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 60);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_EQ(o.adResult, "skipped");
    // The --set options land in one list in command-line order, whatever their type: 0 is coins, 1
    // is sound, 2 is name.
    ASSERT_EQ(o.settings.size(), 3u);
    EXPECT_EQ(o.settings[0].i, 5);
    EXPECT_FLOAT_EQ(o.settings[1].f, 0.5f);
    // The key ends at the first "=": splitting "name=a=b" at the last one would give "name=a" and
    // "b".
    EXPECT_EQ(o.settings[2].key, "name");
    EXPECT_EQ(o.settings[2].text, "a=b");
    EXPECT_EQ(o.fullscreen, false);
}

TEST(CommandLine, BadUsageNamesTheFlagAndPointsToHelp) {
    // A missing value and an unusable one are separate failures, so both are tried: "--frames"
    // with nothing after it, and "--frames x". Likewise "coins" lacks the "=", while "coins=1.5"
    // has it but is no integer, hence the different texts.
    struct Case {
        std::vector<std::string> args;
        const char* mustSay;
    } cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"--frames", "x"}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--scene", "-1"}, "--scene"},
        {{"--seed", "1.5"}, "--seed"},
        {{"--ad-result", "maybe"}, "--ad-result"},
        {{"--set-int", "coins"}, "KEY=VALUE"},
        {{"--set-int", "coins=1.5"}, "whole number"},
        {{"--set-float", "x=abc"}, "needs a number"},
        {{"--dump"}, "--dump needs a file path"},
    };
    for (auto& c : cases) {
        Options o;
        std::string err;
        EXPECT_FALSE(parseCommandLine(c.args, o, err)) << c.args[0];
        EXPECT_NE(err.find(c.mustSay), std::string::npos) << err;
        EXPECT_NE(err.find("--help"), std::string::npos) << err;
    }
}

TEST(App, ExitCodesAndMessages) {
    auto dir = qftest::freshDir("app_exit");
    auto r = qftest::runGame("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.output.find("--headless"), std::string::npos);
    r = qftest::runGame("--version");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.output.find("quiverfell "), std::string::npos);
    r = qftest::runGame("--nope");
    EXPECT_EQ(r.code, 2);
    // 999 is well formed, unlike the "-1" the parser refuses, but it names no scene; the run still
    // ends with 2 and the message gives the number back.
    r = qftest::runGame("--headless --frames 1 --scene 999 --prefs " + (dir / "p.db").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("999"), std::string::npos);
}

TEST(App, HeadlessDumpIsDeterministicAndCarriesTheStore) {
    auto dir = qftest::freshDir("app_dump");
    std::string common =
        "--headless --frames 60 --seed 3 --set-int coins=12 --set-float sound=0.5 --set-string bowskinstr=0";
    // The two runs differ only in the files they use. With a shared store the second would start
    // from what the first had saved.
    auto a = qftest::runGame(common + " --prefs " + (dir / "a.db").string() + " --dump " +
                             (dir / "a.json").string());
    auto b = qftest::runGame(common + " --prefs " + (dir / "b.db").string() + " --dump " +
                             (dir / "b.json").string());
    ASSERT_EQ(a.code, 0) << a.output;
    ASSERT_EQ(b.code, 0) << b.output;
    std::string da = qftest::readFile(dir / "a.json"), db = qftest::readFile(dir / "b.json");
    // Compared as raw text, so a key order or number format that varied between runs would fail
    // too.
    EXPECT_EQ(da, db);
    json d = json::parse(da);
    EXPECT_EQ(d["frame"], 60);
    // dump() turns the value back into JSON text, which tells a float from an integer: 60 frames
    // of 1/60 s must read "1.0", not "1". In the same way coins must stay the integer 12.
    EXPECT_EQ(d["time"].dump(), "1.0");
    EXPECT_EQ(d["realtime"].dump(), "1.0");
    EXPECT_EQ(d["scene"], 0);
    EXPECT_EQ(d["prefs"]["coins"].dump(), "12");
    EXPECT_EQ(d["prefs"]["sound"].dump(), "0.5");
    EXPECT_EQ(d["prefs"]["bowskinstr"], "0");
    EXPECT_TRUE(d["objects"].is_array());
    EXPECT_TRUE(d["cues"].is_array());
    EXPECT_TRUE(d["urls"].is_array());
}

TEST(App, CorruptAndForeignPreferenceFiles) {
    auto dir = qftest::freshDir("app_prefs");
    // A file that is not an SQLite database at all is refused and left as it was.
    std::string foreign = "these are my notes, not a database\n";
    qftest::writeFile(dir / "notes.txt", foreign);
    auto r = qftest::runGame("--headless --frames 1 --prefs " + (dir / "notes.txt").string());
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("not an SQLite database"), std::string::npos) << r.output;
    EXPECT_EQ(qftest::readFile(dir / "notes.txt"), foreign);

    // A damaged database is moved aside byte for byte; the game starts from the defaults and says so.
    auto good = qftest::runGame("--headless --frames 1 --set-int coins=5 --prefs " + (dir / "p.db").string());
    ASSERT_EQ(good.code, 0) << good.output;
    std::string bytes = qftest::readFile(dir / "p.db");
    ASSERT_GT(bytes.size(), 200u);
    // The first 100 bytes are SQLite's file header; left whole, they still mark the file as a
    // database, so it counts as damaged and is not refused like the notes above. After them each
    // byte becomes the low eight bits of 0xA5 ^ i, which is 0xC1 at i = 100.
    for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = char(0xA5 ^ i);
    qftest::writeFile(dir / "p.db", bytes);
    // A write-ahead log left by the good run could let SQLite put sound pages back over the
    // damaged ones. remove() just returns false when there is no such file.
    std::filesystem::remove(dir / "p.db-wal");
    std::filesystem::remove(dir / "p.db-shm");
    r = qftest::runGame("--headless --frames 1 --prefs " + (dir / "p.db").string() + " --dump " +
                        (dir / "d.json").string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(qftest::readFile(dir / "p.db.corrupt-1"), bytes);
    json d = json::parse(qftest::readFile(dir / "d.json"));
    // This run sets nothing itself, so a coins entry here could only have come from the damaged
    // store.
    EXPECT_TRUE(d["prefs"].empty());
    bool warned = false;
    for (auto& line : d["log"]) warned |= line["level"] == "warning";
    EXPECT_TRUE(warned);
}

TEST(App, BrokenContentExitsTwoNamingTheFile) {
    auto dir = qftest::freshDir("app_content");
    // A content tree of one scene with one object, whose component type is not registered. The
    // environment variable passed to runGame below makes the game read it in place of its usual
    // content.
    qftest::writeFile(dir / "content/scenes/build.json", R"({"scenes": [{"index": 0, "file": "m.json"}]})");
    qftest::writeFile(dir / "content/scenes/m.json",
                      R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    auto r = qftest::runGame("--headless --frames 1 --prefs " + (dir / "p.db").string(),
                             "QUIVERFELL_CONTENT=" + (dir / "content").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("scenes/m.json: object A: unknown component type \"Nope\""), std::string::npos)
        << r.output;
}

TEST(App, InputFileErrorsNameTheLine) {
    auto dir = qftest::freshDir("app_input");
    struct Case {
        const char* text;
        const char* mustSay;
    } cases[] = {
        {"{\"frame\": 1, \"touch\": {\"id\": 1, \"phase\": \"began\", \"x\": 1, \"y\": 2}}\n{\"frame\": 2, "
         "\"jump\": true}\n",
         "line 2"},
        {"{\"frame\": 0, \"press\": \"A\"}\n", "line 1"},
        {"{\"frame\": 5, \"press\": \"A\"}\n{\"frame\": 4, \"press\": \"A\"}\n", "backwards"},
        {"{\"frame\": 1, \"call\": \"NoSuchType.op\"}\n", "unknown component type"},
        {"not json\n", "not valid JSON"},
    };
    int k = 0;
    for (auto& c : cases) {
        auto file = dir / ("in" + std::to_string(k++) + ".jsonl");
        qftest::writeFile(file, c.text);
        auto r = qftest::runGame("--headless --frames 5 --prefs " + (dir / "p.db").string() + " --input " +
                                 file.string());
        EXPECT_EQ(r.code, 2) << c.text;
        EXPECT_NE(r.output.find(c.mustSay), std::string::npos) << r.output;
    }
}

TEST(App, RecordingStartsWithAHeaderAndReplays) {
    auto dir = qftest::freshDir("app_record");
    qftest::writeFile(dir / "in.jsonl",
                      "{\"frame\": 3, \"touch\": {\"id\": 1, \"phase\": \"began\", \"x\": 10, \"y\": 20}}\n");
    auto r =
        qftest::runGame("--headless --frames 5 --seed 4 --prefs " + (dir / "p.db").string() + " --input " +
                        (dir / "in.jsonl").string() + " --record " + (dir / "rec.jsonl").string());
    ASSERT_EQ(r.code, 0) << r.output;
    std::string rec = qftest::readFile(dir / "rec.jsonl");
    // The recording holds one JSON value a line, so only the text before the first newline is
    // parsed.
    json header = json::parse(rec.substr(0, rec.find('\n')));
    ASSERT_TRUE(header.contains("header"));
    EXPECT_EQ(header["header"]["seed"], 4);
    EXPECT_TRUE(header["header"]["content"].is_string());
    // The input file has a space after the colon and the recording has none, so this matches the
    // recorder's own compact form.
    EXPECT_NE(rec.find("\"frame\":3"), std::string::npos);
    // The recording plays back as an input file.
    r = qftest::runGame("--headless --frames 5 --seed 4 --prefs " + (dir / "q.db").string() + " --input " +
                        (dir / "rec.jsonl").string());
    EXPECT_EQ(r.code, 0) << r.output;
}
