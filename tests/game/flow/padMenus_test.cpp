// Menus and panels with the pad and the keyboard alone: the focus starts on the first control, the D-pad
// moves it, A confirms, B or Escape goes back; the key that opens a panel does not also close it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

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
        // The tabs come first: Play, Campaign, Generated, Shop, Settings, Quit.
        {"right five times and A quits", 0, 60,
         steps(padTap, "\"dpright\"", 5) + pad(40, "\"a\"") + pad(41, ""), 0, 1, true},
        {"the arrow keys and Enter quit", 0, 60,
         steps(keyTap, "right", 5) + key(40, "return", true) + key(41, "return", false), 0, 1, true},
        {"four steps are not enough", 0, 60, steps(padTap, "\"dpright\"", 4) + pad(40, "\"a\"") + pad(41, ""),
         0, 1, false},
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
