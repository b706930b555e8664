// A key rebound in the settings panel is stored at once, survives a restart and drives its action in
// play, while the old key no longer does; Escape (or the pad's B) while waiting keeps the default.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/Dump.h"
#include "support/TestUtil.h"

namespace {

using Json = nlohmann::json;
using qftest::dumpObject;

// Gives two input lines for a tap: down in `frame` and up in the next one. Each ends in a newline
// so that calls can be joined; keyLines(14, "p") covers frames 14 and 15.
std::string keyLines(int frame, const std::string& key) {
    return "{\"frame\": " + std::to_string(frame) + ", \"key\": {\"name\": \"" + key +
           "\", \"down\": true}}\n" + "{\"frame\": " + std::to_string(frame + 1) +
           ", \"key\": {\"name\": \"" + key + "\", \"down\": false}}\n";
}

// One menu run writes the preference file and two later runs of the binary read it, so the binding
// can reach them only through that file.
TEST(KeyRebind, AReboundKeySurvivesARestartAndDrivesItsAction) {
    auto dir = qftest::freshDir("key_rebind");
    std::string prefs = (dir / "p.db").string();
    auto dumpFile = (dir / "d.json").string();
    // Three rebinds in a row, each with a press on its button and then a key: Pause takes P at 14,
    // Shield is given up with Escape at 24, and Jump is given up with the pad's B at 31. The J at
    // 34 comes when nothing waits any more.
    qftest::writeFile(dir / "menu.jsonl",
                      "{\"frame\": 5, \"press\": \"SettingsTab\"}\n"
                      "{\"frame\": 10, \"press\": \"PauseKey\"}\n" +
                          keyLines(14, "p") + "{\"frame\": 20, \"press\": \"ShieldKey\"}\n" +
                          keyLines(24, "escape") + "{\"frame\": 27, \"press\": \"JumpKey\"}\n" +
                          "{\"frame\": 31, \"pad\": {\"buttons\": [\"b\"]}}\n{\"frame\": 32, \"pad\": "
                          "{\"buttons\": []}}\n" +
                          keyLines(34, "j"));
    auto r = qftest::runGame("--headless --scene 0 --frames 40 --input " + (dir / "menu.jsonl").string() +
                             " --prefs " + prefs + " --dump " + dumpFile);
    ASSERT_EQ(r.code, 0) << r.output;
    Json menu = Json::parse(qftest::readFile(dumpFile));
    EXPECT_EQ(menu["prefs"]["keyPause"], "p");
    // The entry must be absent, not equal to the default: giving up writes nothing.
    EXPECT_FALSE(menu["prefs"].contains("keyShield")) << "Escape while waiting keeps the default";
    const Json* label = dumpObject(menu, "Canvas/Panels/Settings/PauseKey/Label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ((*label)["components"]["Text"]["text"], "Pause: P");
    // The pad's B gives up waiting: the key after it binds nothing.
    EXPECT_FALSE(menu["prefs"].contains("keyJump"));
    EXPECT_EQ(dumpObject(menu, "Canvas/Panels/Settings/JumpKey/Label")->at("components")["Text"]["text"],
              "Jump: Space");

    // The same level is run once for each key. P must open the pause panel, and Escape must leave
    // it closed now that Pause has moved to P.
    struct Case {
        const char* key;
        bool pauses;
    } cases[] = {{"p", true}, {"escape", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        qftest::writeFile(dir / "play.jsonl", keyLines(10, c.key));
        // `prefs` is the file from the menu run. The key goes down at frame 10 of 20, which leaves
        // the panel time to open before the dump.
        r = qftest::runGame("--headless --scene 1 --frames 20 --input " + (dir / "play.jsonl").string() +
                            " --prefs " + prefs + " --dump " + dumpFile);
        ASSERT_EQ(r.code, 0) << r.output;
        Json play = Json::parse(qftest::readFile(dumpFile));
        const Json* panel = dumpObject(play, "Game/HUD/PausePanel");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ((*panel)["active"], c.pauses);
    }
}

}  // namespace
