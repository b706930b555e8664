// The menu's showcase archer played through the game binary: a finger on the panel draws it and lifting the
// finger looses an arrow across the sky; a finger that begins on a button draws nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/Dump.h"
#include "support/TestUtil.h"

namespace {

using Json = nlohmann::json;
using qftest::dumpObject;

Json menuAt(int frames) {
    auto dir = qftest::freshDir("scenario_showcase_" + std::to_string(frames));
    auto dump = dir / "dump.json";
    auto run = qftest::runGame("--headless --scene 0 --frames " + std::to_string(frames) +
                               " --input tests/data/menu_showcase.jsonl --prefs " +
                               (dir / "prefs.db").string() + " --dump " + dump.string());
    EXPECT_EQ(run.code, 0) << run.output;
    return Json::parse(qftest::readFile(dump), nullptr, false);
}

int shots(const Json& d) {
    int n = 0;
    for (const Json& c : d["cues"]) n += c["name"] == "shoot" ? 1 : 0;
    return n;
}

TEST(ShowcaseScenario, ATouchOnThePanelDrawsAndLoosesAndAButtonTouchDoesNot) {
    // Drawing: the nocked arrow rides on the archer's hand, under the camera it travels with.
    Json drawing = menuAt(30);
    ASSERT_FALSE(drawing.is_discarded());
    const Json* bow = dumpObject(drawing, "Main Camera/Showcase");
    ASSERT_NE(bow, nullptr);
    EXPECT_TRUE(bow->at("components")["showScirpt"]["clickCheck"].get<bool>());
    EXPECT_GT(bow->at("components")["showScirpt"]["lengthX"].get<float>(), 0.6f);
    const Json* nocked = dumpObject(drawing, "Main Camera/Arrow");
    ASSERT_NE(nocked, nullptr);
    EXPECT_TRUE(nocked->at("components")["arrow"]["aaa"].get<bool>());
    EXPECT_EQ(shots(drawing), 0);

    // Loosed: it flies to the right, ahead of the archer.
    Json loosed = menuAt(58);
    const Json* flying = dumpObject(loosed, "Main Camera/Arrow");
    ASSERT_NE(flying, nullptr);
    EXPECT_TRUE(flying->at("components")["arrow"]["shoot"].get<bool>());
    EXPECT_GT(flying->at("position")[0].get<float>(), nocked->at("position")[0].get<float>() + 2);
    EXPECT_EQ(shots(loosed), 1);

    // A second finger that began on the Duel button and slid off it: no draw, no arrow, no scene change.
    Json after = menuAt(110);
    EXPECT_EQ(after["scene"], 0);
    EXPECT_EQ(shots(after), 1);
    const Json* idle = dumpObject(after, "Main Camera/Showcase");
    ASSERT_NE(idle, nullptr);
    EXPECT_FALSE(idle->at("components")["showScirpt"]["check"].get<bool>());
    int arrows = 0;
    for (const Json& o : after["objects"]) {
        std::string path = o["path"];
        arrows += path.rfind("Main Camera/Arrow", 0) == 0 && path.find('/', 12) == std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(arrows, 1);
}

}  // namespace
