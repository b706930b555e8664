// Hit feedback is drawing only: a kill in level 1 with the shake and the flashes on and with both off
// leaves every object, and the bow's aim, the same.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/TestUtil.h"

namespace {

using Json = nlohmann::json;

TEST(HitFeedback, DrawsWithoutTouchingTheGame) {
    Json dumps[2];
    for (int off = 0; off < 2; ++off) {
        auto dir = qftest::freshDir("hit_feedback");
        std::string set = off ? " --set-int fxShake=0 --set-int fxFlash=0" : "";
        // The dummy dies in frame 573; the screenshot draws the last frame, coins on their way.
        auto r = qftest::runGame(
            "--headless --scene 1 --frames 590 --input tests/data/level1_pad_kill.jsonl --prefs " +
            (dir / "p.db").string() + " --dump " + (dir / "d.json").string() + " --screenshot " +
            (dir / "s.png").string() + set);
        ASSERT_EQ(r.code, 0) << r.output;
        dumps[off] = Json::parse(qftest::readFile(dir / "d.json"));
    }
    bool killed = false;
    for (const Json& c : dumps[0]["cues"]) killed = killed || c["name"] == "die";
    ASSERT_TRUE(killed) << "the input kills the first dummy";
    EXPECT_EQ(dumps[0]["objects"], dumps[1]["objects"]);
    EXPECT_EQ(dumps[0]["cues"], dumps[1]["cues"]);
}

}  // namespace
