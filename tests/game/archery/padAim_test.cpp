// The right stick draws the bow through the touch path: a shot by the pad and the same draw by a finger
// leave the practice range in the same state.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/TestUtil.h"

namespace {

using Json = nlohmann::json;

// Plays one input file headless through the game binary and parses the state it dumps after the
// given number of frames. The test holds the pad run against the touch run at two points,
// comparing whole objects and cues, then looks in the later pad dump for the arrow.
Json run(const std::string& input, int frames) {
    // Only the path's length goes into the name; the two inputs differ by one character there, so
    // they get separate directories.
    auto dir = qftest::freshDir("pad_aim_" + std::to_string(frames) + "_" + std::to_string(input.size()));
    auto dump = dir / "dump.json";
    auto r = qftest::runGame("--headless --scene 8 --frames " + std::to_string(frames) + " --input " + input +
                             " --prefs " + (dir / "prefs.db").string() + " --dump " + dump.string());
    EXPECT_EQ(r.code, 0) << r.output;
    return Json::parse(qftest::readFile(dump), nullptr, false);
}

// The pointer leads into the dump, which must outlive it.
const Json* arrowOf(const Json& dump) {
    for (const Json& o : dump["objects"])
        if (o["active"] == true && o["components"].contains("arrow") &&
            o["components"]["arrow"]["shoot"] == true)
            return &o;
    return nullptr;
}

TEST(PadAim, TheRightStickDrawsLikeAFinger) {
    for (int frames : {80, 104}) {
        SCOPED_TRACE(frames);
        Json pad = run("tests/data/practice_pad_shot.jsonl", frames);
        Json touch = run("tests/data/practice_pad_touch.jsonl", frames);
        ASSERT_FALSE(pad.is_discarded() || touch.is_discarded());
        EXPECT_EQ(pad["objects"], touch["objects"]);
        EXPECT_EQ(pad["cues"], touch["cues"]);
    }
    Json flying = run("tests/data/practice_pad_shot.jsonl", 104);
    const Json* arrow = arrowOf(flying);
    ASSERT_NE(arrow, nullptr) << "the released stick loosed an arrow";
    int shoots = 0;
    for (const Json& c : flying["cues"]) shoots += c["name"] == "shoot";
    EXPECT_EQ(shoots, 1);
}

}  // namespace
