// Menus and panels with the pad and the keyboard alone: the focus starts on the first control, the D-pad
// moves it, A confirms, B or Escape goes back; the key that opens a panel does not also close it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/Dump.h"
#include "support/TestUtil.h"

namespace {

using Json = nlohmann::json;

std::string pad(int frame, const char* buttons) {
    return "{\"frame\": " + std::to_string(frame) + ", \"pad\": {\"buttons\": [" + buttons + "]}}\n";
}
std::string key(int frame, const char* name, bool down) {
    return "{\"frame\": " + std::to_string(frame) + ", \"key\": {\"name\": \"" + name +
           "\", \"down\": " + (down ? "true" : "false") + "}}\n";
}

std::string keyTap(int frame, const char* name) {
    return key(frame, name, true) + key(frame + 1, name, false);
}
std::string padTap(int frame, const char* buttons) {
    return pad(frame, buttons) + pad(frame + 1, "");
}
// A click on the sky above the menu's panels, which takes no touch.
std::string click(int frame) {
    std::string at = ", \"x\": 960, \"y\": 1060}}\n";
    return "{\"frame\": " + std::to_string(frame) + ", \"touch\": {\"id\": 1, \"phase\": \"began\"" + at +
           "{\"frame\": " + std::to_string(frame + 1) + ", \"touch\": {\"id\": 1, \"phase\": \"ended\"" + at;
}
// `count` taps, from frame 5, every fourth frame.
template <class F>
std::string steps(F tap, const char* what, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += tap(5 + 4 * i, what);
    return out;
}

TEST(PadMenus, NavigateConfirmAndGoBack) {
    struct Case {
        const char* name;
        int scene, frames;
        std::string input;
        int wantScene;
        double wantTimeScale;
        bool quits;
    } cases[] = {
        // The focus starts on the first tab; below it, Campaign, Generated, Shop, Settings, Quit.
        {"down five times and A quits", 0, 60,
         steps(padTap, "\"dpdown\"", 5) + pad(40, "\"a\"") + pad(41, ""), 0, 1, true},
        {"the arrow keys and Enter quit", 0, 60,
         steps(keyTap, "down", 5) + key(40, "return", true) + key(41, "return", false), 0, 1, true},
        {"four steps are not enough", 0, 60, steps(padTap, "\"dpdown\"", 4) + pad(40, "\"a\"") + pad(41, ""),
         0, 1, false},
        // Up from the first tab wraps round to the last: Quit.
        {"up wraps round to Quit", 0, 60, padTap(5, "\"dpup\"") + pad(40, "\"a\"") + pad(41, ""), 0, 1, true},
        // Right leaves the tabs for the panel in front (Home: its Play opens the level select).
        {"right enters the panel", 0, 60, padTap(5, "\"dpright\"") + pad(40, "\"a\"") + pad(41, ""), 0, 1,
         false},
        // A click hides the focus; the first key after it only shows it again, on the first tab.
        {"after a click five steps are not enough", 0, 80,
         click(2) + steps(padTap, "\"dpdown\"", 5) + pad(40, "\"a\"") + pad(41, ""), 0, 1, false},
        {"after a click six steps reach Quit", 0, 80,
         click(2) + steps(padTap, "\"dpdown\"", 6) + pad(40, "\"a\"") + pad(41, ""), 0, 1, true},
        {"Start pauses", 1, 60, pad(30, "\"start\"") + pad(31, ""), 1, 0, false},
        {"B resumes", 1, 60, pad(30, "\"start\"") + pad(31, "") + pad(45, "\"b\"") + pad(46, ""), 1, 1,
         false},
        {"Escape pauses and stays paused", 1, 60, key(30, "escape", true) + key(31, "escape", false), 1, 0,
         false},
        {"Escape twice resumes", 1, 60,
         key(30, "escape", true) + key(31, "escape", false) + key(45, "escape", true) +
             key(46, "escape", false),
         1, 1, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = qftest::freshDir("pad_menus");
        qftest::writeFile(dir / "in.jsonl", c.input);
        auto r =
            qftest::runGame("--headless --scene " + std::to_string(c.scene) + " --frames " +
                            std::to_string(c.frames) + " --input " + (dir / "in.jsonl").string() +
                            " --prefs " + (dir / "p.db").string() + " --dump " + (dir / "d.json").string());
        ASSERT_EQ(r.code, 0) << r.output;
        Json d = Json::parse(qftest::readFile(dir / "d.json"));
        EXPECT_EQ(d["scene"], c.wantScene);
        EXPECT_EQ(d["timeScale"].get<double>(), c.wantTimeScale);
        EXPECT_EQ(d["frame"].get<int>() < c.frames, c.quits);
    }
}

}  // namespace

namespace {

// In a level the shoulder buttons step through the HUD's arrow slots: the bow takes the slot's type.
TEST(PadMenus, ShoulderButtonsPickTheArrowSlots) {
    auto dir = qftest::freshDir("pad_slots");
    qftest::writeFile(dir / "in.jsonl", padTap(30, "\"rightshoulder\"") + padTap(34, "\"rightshoulder\"") +
                                            padTap(38, "\"rightshoulder\"") + padTap(42, "\"leftshoulder\""));
    auto r = qftest::runGame("--headless --scene 1 --frames 50 --input " + (dir / "in.jsonl").string() +
                             " --prefs " + (dir / "p.db").string() + " --dump " + (dir / "d.json").string());
    ASSERT_EQ(r.code, 0) << r.output;
    Json d = Json::parse(qftest::readFile(dir / "d.json"));
    std::string marked;
    int index = -1;
    for (const Json& o : d["objects"]) {
        std::string path = o["path"];
        if (path.find("ArrowSlots/Slot") != std::string::npos && path.ends_with("/Marker") &&
            o["active"] == true)
            marked += path.substr(path.find("/Slot") + 1, 5);
        if (o["active"] == true && o["components"].contains("bowScript"))
            index = o["components"]["bowScript"]["index"];
    }
    EXPECT_EQ(marked, "Slot2");  // on to 1, 2, 3, back to 2
    EXPECT_EQ(index, 2);
}

}  // namespace

namespace {

// The whole game with a gamepad alone: the menu, the level select, level 1 won with three stars, the
// end panel's Menu, the shop, its Gems page, an exchange bought, and B back to the home panel. Only pad
// lines drive it.
TEST(PadMenus, TheWholeGameWithThePadAlone) {
    const std::string input = "tests/data/pad_full_game.jsonl";
    std::istringstream file(qftest::readFile(input));
    for (std::string line; std::getline(file, line);) {
        Json j = Json::parse(line);
        ASSERT_EQ(j.size(), 2u) << line;
        ASSERT_TRUE(j.contains("frame") && j.contains("pad")) << "not a pad line: " << line;
    }
    auto play = [&](int frames) {
        auto dir = qftest::freshDir("pad_full_game_" + std::to_string(frames));
        auto r =
            qftest::runGame("--headless --frames " + std::to_string(frames) + " --input " + input +
                            " --prefs " + (dir / "p.db").string() + " --dump " + (dir / "d.json").string());
        EXPECT_EQ(r.code, 0) << r.output;
        return Json::parse(qftest::readFile(dir / "d.json"), nullptr, false);
    };
    auto front = [](const Json& d) {
        std::string last;
        for (const Json& o : d["objects"]) {
            std::string path = o["path"];
            if (path.rfind("Canvas/Panels/", 0) == 0 && path.find('/', 14) == std::string::npos) last = path;
        }
        return last;
    };
    auto cues = [](const Json& d, const std::string& name) {
        int n = 0;
        for (const Json& c : d["cues"]) n += c["name"] == name;
        return n;
    };

    Json shop = play(760);
    ASSERT_FALSE(shop.is_discarded());
    EXPECT_EQ(shop["scene"], 0);
    EXPECT_GE(cues(shop, "win"), 1);
    EXPECT_EQ(cues(shop, "die"), 0);
    EXPECT_EQ(cues(shop, "buy"), 1);
    const Json& prefs = shop["prefs"];
    EXPECT_EQ(prefs["stars1"], 3);
    EXPECT_EQ(prefs["level"], 2);
    EXPECT_EQ(prefs["gem"], 5);  // 10 to begin with, 5 exchanged for 250 coins
    EXPECT_EQ(prefs["coins"], 250);
    EXPECT_EQ(front(shop), "Canvas/Panels/Shop");
    const Json* gems = qftest::dumpObject(shop, "Canvas/Panels/Shop/Content/Pages/Gems");
    ASSERT_NE(gems, nullptr);
    EXPECT_EQ(gems->at("active"), true);

    Json home = play(780);
    ASSERT_FALSE(home.is_discarded());
    EXPECT_EQ(front(home), "Canvas/Panels/Home");
}

}  // namespace

namespace {

// A slider takes the focus like a button; Left and Right move it a tenth of its range, and the settings
// store the new volume.
TEST(PadMenus, LeftAndRightMoveAFocusedSlider) {
    std::string input;
    int f = 3;
    for (const char* b : {"dpdown", "dpdown", "dpdown", "dpdown", "a", "dpright", "dpup", "dpup", "dpup",
                          "dpleft", "dpleft", "dpleft", "dpright"}) {
        input += padTap(f, (std::string("\"") + b + "\"").c_str());
        f += 3;
    }
    auto dir = qftest::freshDir("pad_slider");
    qftest::writeFile(dir / "in.jsonl", input);
    auto r = qftest::runGame("--headless --frames 60 --input " + (dir / "in.jsonl").string() + " --prefs " +
                             (dir / "p.db").string() + " --dump " + (dir / "d.json").string());
    ASSERT_EQ(r.code, 0) << r.output;
    Json d = Json::parse(qftest::readFile(dir / "d.json"));
    // The Settings tab, into the panel (Jump), up past the toggles and the music slider to the sound
    // slider, three steps down, one up.
    ASSERT_TRUE(d["prefs"].contains("sound")) << d["prefs"].dump();
    EXPECT_NEAR(d["prefs"]["sound"].get<double>(), 0.8, 1e-4);
    EXPECT_FALSE(d["prefs"].contains("music"));
}

}  // namespace

namespace {

// From outside the generated-level list the focus enters it where the player sees it: Right from Quit
// goes to a control in view and the list stays where it is, rather than scrolling to a hidden row.
TEST(PadMenus, TheFocusEntersAScrollListWhereItIsInView) {
    std::string input;
    int f = 5;
    for (const char* b : {"dpdown", "dpdown", "a", "dpdown", "dpdown", "dpdown", "dpright"}) {
        input += padTap(f, (std::string("\"") + b + "\"").c_str());
        f += 4;
    }
    auto dir = qftest::freshDir("pad_scroll_entry");
    qftest::writeFile(dir / "in.jsonl", input);
    auto r = qftest::runGame("--headless --frames 60 --input " + (dir / "in.jsonl").string() + " --prefs " +
                             (dir / "p.db").string() + " --dump " + (dir / "d.json").string());
    ASSERT_EQ(r.code, 0) << r.output;
    Json d = Json::parse(qftest::readFile(dir / "d.json"));
    const Json* list = qftest::dumpObject(d, "Canvas/Panels/Generated/Entries/Levels");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->at("components")["ScrollArea"]["scrolled"], Json::array({0.0, 0.0}));
}

}  // namespace
