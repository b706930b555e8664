// The accessibility switches in the settings panel are stored when pressed and shown as stored after a
// restart.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/TestUtil.h"

namespace {

using Json = nlohmann::json;

// Matches the full object path, so a renamed or moved button gives "?" and the comparison fails
// with a readable value.
std::string labelOf(const Json& dump, const std::string& button) {
    for (const Json& o : dump["objects"])
        if (o["path"] == "Canvas/Panels/Settings/" + button + "/Label")
            return o["components"]["Text"]["text"];
    return "?";
}

TEST(AccessSettings, SwitchesSurviveARestart) {
    // Made once, outside the loop: both runs must use the same preference file, or the second
    // would have nothing to restore.
    auto dir = qftest::freshDir("access_settings");
    std::string prefs = (dir / "p.db").string();
    // Presses two of the three switches. FlashToggle is left alone to show that a default is
    // displayed without being stored.
    qftest::writeFile(dir / "first.jsonl",
                      "{\"frame\": 5, \"press\": \"SettingsTab\"}\n"
                      "{\"frame\": 10, \"press\": \"ShakeToggle\"}\n"
                      "{\"frame\": 14, \"press\": \"CaptionToggle\"}\n");
    // The second run just opens the tab, so the labels it shows come from the stored values.
    qftest::writeFile(dir / "second.jsonl", "{\"frame\": 5, \"press\": \"SettingsTab\"}\n");
    Json dumps[2];
    const char* inputs[2] = {"first.jsonl", "second.jsonl"};
    for (int run = 0; run < 2; ++run) {
        auto r = qftest::runGame("--headless --scene 0 --frames 30 --input " + (dir / inputs[run]).string() +
                                 " --prefs " + prefs + " --dump " + (dir / "d.json").string());
        ASSERT_EQ(r.code, 0) << r.output;
        // Parsed straight away because both runs write their dump to the same file.
        dumps[run] = Json::parse(qftest::readFile(dir / "d.json"));
    }
    // One press turns shaking off and captions on, so the stored values 0 and 1 also show that the
    // two start from opposite defaults.
    EXPECT_EQ(dumps[0]["prefs"]["fxShake"], 0);
    EXPECT_EQ(dumps[0]["prefs"]["captions"], 1);
    EXPECT_FALSE(dumps[0]["prefs"].contains("fxFlash")) << "an untouched switch stores nothing";
    // The first dump checks the labels right after the presses, the second after the restart.
    for (const Json& d : dumps) {
        EXPECT_EQ(labelOf(d, "ShakeToggle"), "Shake: Off");
        EXPECT_EQ(labelOf(d, "FlashToggle"), "Flashes: On");
        EXPECT_EQ(labelOf(d, "CaptionToggle"), "Captions: On");
    }
}

}  // namespace

// The UI size steps 100% -> 120% -> 80% in the settings panel; after a restart the level's corner controls
// and the joystick's finger area have that size.
TEST(AccessSettings, UiScaleSurvivesARestart) {
    // Two presses go from 100% through 120% to 80%, which is stored as the factor 0.8 and shown as
    // a percentage.
    auto dir = qftest::freshDir("ui_scale");
    std::string prefs = (dir / "p.db").string(), dump = (dir / "d.json").string();
    qftest::writeFile(dir / "menu.jsonl",
                      "{\"frame\": 5, \"press\": \"SettingsTab\"}\n"
                      "{\"frame\": 10, \"press\": \"ScaleButton\"}\n"
                      "{\"frame\": 12, \"press\": \"ScaleButton\"}\n");
    auto r = qftest::runGame("--headless --scene 0 --frames 20 --input " + (dir / "menu.jsonl").string() +
                             " --prefs " + prefs + " --dump " + dump);
    ASSERT_EQ(r.code, 0) << r.output;
    Json menu = Json::parse(qftest::readFile(dir / "d.json"));
    EXPECT_FLOAT_EQ(menu["prefs"]["uiScale"].get<float>(), 0.8f);
    EXPECT_EQ(labelOf(menu, "ScaleButton"), "UI size: 80%");

    // Starts the level scene with the same preference file and no input, so the size can come only
    // from the stored value.
    r = qftest::runGame("--headless --scene 1 --frames 5 --prefs " + prefs + " --dump " + dump);
    ASSERT_EQ(r.code, 0) << r.output;
    Json play = Json::parse(qftest::readFile(dir / "d.json"));
    // Without these flags a missing joystick or button would skip the checks inside the loop and
    // the test would still pass.
    bool sawStick = false, sawJump = false;
    for (const Json& o : play["objects"]) {
        if (o["path"] == "Game/HUD/Joystick") {
            sawStick = true;
            // The full-size area is 380 by 400, so at 0.8 it ends at 304 and 320.
            EXPECT_NEAR(o["components"]["Joystick"]["areaMax"][0].get<float>(), 380 * 0.8f, 0.01f);
            EXPECT_NEAR(o["components"]["Joystick"]["areaMax"][1].get<float>(), 400 * 0.8f, 0.01f);
        }
        if (o["path"] == "Game/HUD/JumpButton") {
            sawJump = true;
            EXPECT_NEAR(o["scale"][0].get<float>(), 0.8f, 0.01f);
        }
    }
    EXPECT_TRUE(sawStick && sawJump);
}
