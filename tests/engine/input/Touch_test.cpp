/*
 * Follows touches, keys, the stick and the wheel from their source to what Input reports, both for
 * scripted lines through ScriptInput and for SDL events through SdlInput. Most tests start a
 * frame, hand in events and then read the state of that same frame, usually as one string from
 * listed; the next frame ages it, turning a new touch stationary and dropping an ended one. The
 * later tests use a fixture with a hidden window, cover a video advert taking the input away, and
 * record a window run to replay it headless.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/AdvertSystem.h"
#include "engine/core/EngineCore.h"
#include "engine/core/InputScript.h"
#include "engine/headless/ScriptInput.h"
#include "engine/sdl/SdlInput.h"
#include "support/TestUtil.h"

using namespace qf;

namespace {

constexpr double kFrame = 1.0 / 60;

// Positions are layout pixels with the origin at the bottom left, unlike SDL's finger events
// further down, which use fractions of the window.
ScriptEvent touchLine(int id, const char* phase, float x, float y) {
    ScriptEvent ev;
    ev.kind = "touch";
    ev.data = {{"id", id}, {"phase", phase}, {"x", x}, {"y", y}};
    return ev;
}

// "phase@x,y" for every touch of the frame, in list order.
std::string listed(const Input& in) {
    std::string s;
    for (int i = 0; i < in.touchCount(); ++i) {
        Touch t = in.getTouch(i);
        if (!s.empty()) s += " ";
        // The fraction of a pixel is cut off, so the expected strings hold whole numbers.
        s += std::to_string(t.fingerId) + ":" + toString(t.phase) + "@" + std::to_string(int(t.position.x)) +
             "," + std::to_string(int(t.position.y));
    }
    return s;
}

// Input lines played at the start of frames; what the touch list holds in each of those frames.
TEST(Touch, PhasesFromInputLines) {
    struct Step {
        std::vector<ScriptEvent> lines;
        std::string expect;
    };
    const std::vector<Step> steps{
        {{touchLine(1, "began", 100, 200)}, "1:began@100,200"},
        {{}, "1:stationary@100,200"},
        {{touchLine(1, "moved", 150, 200)}, "1:moved@150,200"},
        {{touchLine(2, "began", 900, 700)}, "1:stationary@150,200 2:began@900,700"},
        {{touchLine(1, "ended", 160, 200)}, "1:ended@160,200 2:stationary@900,700"},
        // A tap within one frame: began now, ended in the next frame, gone after.
        {{touchLine(3, "began", 10, 10), touchLine(3, "ended", 10, 10)},
         "2:stationary@900,700 3:began@10,10"},
        {{}, "2:stationary@900,700 3:ended@10,10"},
        {{touchLine(2, "cancelled", 900, 700)}, "2:cancelled@900,700"},
        {{}, ""},
    };
    EngineCore e;
    auto& input = static_cast<ScriptInput&>(e.addSystem(std::make_unique<ScriptInput>(e)));
    ASSERT_EQ(&e.input(), &input);
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        // The frame comes first because its start moves the touches on: ended ones go and the
        // others become stationary. Lines dispatched after it change the list of this frame, which
        // is then compared.
        e.frame(kFrame);
        for (auto& l : steps[i].lines) ASSERT_TRUE(e.dispatchScriptEvent(l));
        EXPECT_EQ(listed(e.input()), steps[i].expect);
    }
}

TEST(Touch, BadLinesAreNamed) {
    EngineCore e;
    e.addSystem(std::make_unique<ScriptInput>(e));
    e.frame(kFrame);
    // A touch that has not begun cannot move. The refused line leaves nothing behind, so the same
    // id can begin on the next line.
    EXPECT_THROW(e.dispatchScriptEvent(touchLine(4, "moved", 1, 1)), std::runtime_error);
    ASSERT_TRUE(e.dispatchScriptEvent(touchLine(4, "began", 1, 1)));
    try {
        // A second begin for a finger that is still down is refused, and the message has to name
        // the touch so that the faulty line can be found.
        e.dispatchScriptEvent(touchLine(4, "began", 1, 1));
        FAIL();
    } catch (const std::runtime_error& err) {
        EXPECT_NE(std::string(err.what()).find("touch 4"), std::string::npos);
    }
}

TEST(Touch, LosingFocusCancelsEveryTouch) {
    EngineCore e;
    e.addSystem(std::make_unique<ScriptInput>(e));
    e.frame(kFrame);
    e.dispatchScriptEvent(touchLine(1, "began", 5, 5));
    e.frame(kFrame);
    // The cancel shows at once, without a new frame, and stays in the list until the next frame
    // starts.
    e.setFocus(false);
    EXPECT_EQ(listed(e.input()), "1:cancelled@5,5");
    e.frame(kFrame);
    EXPECT_EQ(listed(e.input()), "");
}

TEST(Touch, KeysAndTheScriptedJoystick) {
    EngineCore e;
    e.addSystem(std::make_unique<ScriptInput>(e));
    ScriptEvent down, up, stick;
    down.kind = up.kind = "key";
    down.data = {{"name", "space"}, {"down", true}};
    up.data = {{"name", "space"}, {"down", false}};
    stick.kind = "joystick";
    stick.data = {0.5, -1.0};
    e.frame(kFrame);
    e.dispatchScriptEvent(down);
    e.dispatchScriptEvent(up);  // down and up within one frame: pressed and held in it
    e.dispatchScriptEvent(stick);
    EXPECT_TRUE(e.input().keyPressed("space"));
    EXPECT_TRUE(e.input().keyHeld("space"));
    e.frame(kFrame);
    // The release that came in the same frame as the press takes effect only now, so a quick tap
    // of a key is not lost to code that looks once a frame.
    EXPECT_FALSE(e.input().keyHeld("space"));
    EXPECT_FALSE(e.input().keyPressed("space"));
    EXPECT_EQ(e.input().stick(), Vec2(0.5f, -1.0f));  // held until the next joystick line
}

TEST(Touch, WheelLinesLastOneFrameAndBadOnesAreNamed) {
    // A line may give only dx or only dy, but it needs at least one of them, and the position has
    // to be complete.
    InputScript script;
    ASSERT_EQ(parseInputScriptText("{\"frame\": 2, \"wheel\": {\"dy\": -2, \"x\": 960, \"y\": 500}}\n"
                                   "{\"frame\": 3, \"wheel\": {\"dx\": 1, \"x\": 10, \"y\": 20}}\n",
                                   "wheel.jsonl", script),
              "");
    struct Bad {
        const char* line;
        const char* says;
    } bad[] = {
        {R"({"frame": 1, "wheel": {"x": 1, "y": 2}})", "wheel: expected"},
        {R"({"frame": 1, "wheel": {"dy": "up", "x": 1, "y": 2}})", "dy must be a number"},
        {R"({"frame": 1, "wheel": {"dy": 1, "x": 1}})", "x and y"},
        {R"({"frame": 1, "wheel": {"dy": 1, "x": 1, "y": 2, "speed": 3}})", "unknown key \"speed\""},
        {R"({"frame": 1, "wheel": 3})", "wheel: expected"},
    };
    // Each line breaks one rule; the error has to name the file and line and say what is wrong
    // with it.
    for (const Bad& b : bad) {
        std::string err = parseInputScriptText(b.line, "bad.jsonl", script);
        EXPECT_NE(err.find("bad.jsonl: line 1"), std::string::npos) << err;
        EXPECT_NE(err.find(b.says), std::string::npos) << b.line << " -> " << err;
    }
    EngineCore e;
    e.addSystem(std::make_unique<ScriptInput>(e));
    ScriptEvent ev;
    ev.kind = "wheel";
    ev.data = {{"dy", -2}, {"x", 960}, {"y", 500}};
    e.frame(kFrame);
    ASSERT_TRUE(e.dispatchScriptEvent(ev));
    ASSERT_TRUE(e.dispatchScriptEvent(ev));  // two in a frame add up
    // Notches are summed, -2 + -2 = -4, whereas the position is simply where the wheel was turned.
    EXPECT_EQ(e.input().wheelNotches(), Vec2(0, -4));
    EXPECT_EQ(e.input().wheelPosition(), Vec2(960, 500));
    e.frame(kFrame);
    // Unlike the stick, the wheel does not hold its value: a new frame starts from zero.
    EXPECT_EQ(e.input().wheelNotches(), Vec2(0, 0));
}

// The 1920 by 1080 layout is fitted into the window with bars where the shapes differ. In a 1000
// by 1000 window it is 562.5 high, with bars of 218.75, so 0.2 (pixel 200) is on the top bar and
// is held to y 1080. In 2000 by 900 it is 1600 wide, with bars of 200, so 0.05 (pixel 100) is held
// to x 0.
TEST(Touch, WindowPositionsToLayoutPixels) {
    struct Case {
        int w, h;
        float nx, ny;
        Vec2 layout;
    };
    const Case cases[] = {
        {1920, 1080, 0.5f, 0.5f, {960, 540}},
        {1280, 720, 0.25f, 0.0f, {480, 1080}},  // top edge is y 1080: the origin is bottom-left
        {1280, 720, 1.0f, 1.0f, {1920, 0}},
        {1000, 1000, 0.5f, 0.5f, {960, 540}},  // bars above and below
        {1000, 1000, 0.0f, 0.2f, {0, 1080}},   // on the top bar: the layout's top edge
        {2000, 900, 0.05f, 0.5f, {0, 540}},    // on the left bar
        {2000, 900, 0.5f, 0.25f, {960, 810}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Vec2 p = SdlInput::fingerToLayout(c.nx, c.ny, c.w, c.h);
        EXPECT_NEAR(p.x, c.layout.x, 0.01f);
        EXPECT_NEAR(p.y, c.layout.y, 0.01f);
    }
}

// The window's events: a mouse click arrives as one finger (and as mouse events, which are not used).
class SdlTouch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // The window has the layout's 16:9 shape, so no bars come into the numbers of these tests:
        // a fraction times 1920 or 1080 gives the layout position.
        window = SDL_CreateWindow("test", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when there may be no window to destroy.
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Position is given as fractions of the window from its top left corner, as SDL reports
    // fingers; (0.25, 0.25) becomes x 480 and y 1080 - 270 = 810.
    SDL_Event fingerEvent(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.touchId = device;
        ev.tfinger.fingerId = finger;
        ev.tfinger.x = x;
        ev.tfinger.y = y;
        ev.tfinger.windowID = SDL_GetWindowID(window);
        return ev;
    }
    // Mouse positions are in window pixels: (320, 180) is the same spot as the finger at (0.25,
    // 0.25).
    SDL_Event mouseButton(Uint32 type, int x, int y) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = x;
        ev.button.y = y;
        ev.button.windowID = SDL_GetWindowID(window);
        return ev;
    }
    static SDL_Event keyEvent(Uint32 type, SDL_Keycode key) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.keysym.sym = key;
        return ev;
    }
    SDL_Window* window = nullptr;
};

TEST_F(SdlTouch, MouseClickIsExactlyOneFinger) {
    EngineCore e(EngineConfig{"", 0, false});
    auto& input = static_cast<SdlInput&>(e.addSystem(std::make_unique<SdlInput>(e, nullptr)));
    e.frame(kFrame);
    // One click gives both events at the same spot. Only the finger from SDL_MOUSE_TOUCHID may add
    // a touch; counting the mouse button as well would list two.
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 180));
    input.handleEvent(fingerEvent(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.25f, 0.25f));
    EXPECT_EQ(listed(input), "0:began@480,810");
    e.frame(kFrame);
    input.handleEvent(fingerEvent(SDL_FINGERMOTION, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.25f));
    EXPECT_EQ(listed(input), "0:moved@960,810");
    e.frame(kFrame);
    input.handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 640, 180));
    input.handleEvent(fingerEvent(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.25f));
    EXPECT_EQ(listed(input), "0:ended@960,810");
    // A real finger of a touch screen next to it gets the next free id.
    e.frame(kFrame);
    // Ids are handed out from 0 and do not repeat SDL's own: finger 42 gets 0, free again since
    // the click ended, and the mouse's finger gets 1. The bottom left corner (0, 1) is the
    // layout's (0, 0).
    input.handleEvent(fingerEvent(SDL_FINGERDOWN, 7, 42, 0.5f, 0.5f));
    input.handleEvent(fingerEvent(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.0f, 1.0f));
    EXPECT_EQ(listed(input), "0:began@960,540 1:began@0,0");
}

TEST_F(SdlTouch, AVideoAdvertOnScreenLetsGoOfTheDevices) {
    EngineCore e(EngineConfig{"", 0, false});
    AdvertSystem::Options o;
    o.placements = {"coin"};
    o.videoSeconds = 1;
    auto& ads = static_cast<AdvertSystem&>(e.addSystem(std::make_unique<AdvertSystem>(e, o)));
    auto& input = static_cast<SdlInput&>(e.addSystem(std::make_unique<SdlInput>(e, nullptr)));
    ads.initialize("test", true);
    // The advert needs some time after initialize before it can be shown; 70 frames are a little
    // over a second.
    for (int i = 0; i < 70; ++i) e.frame(kFrame);
    ASSERT_TRUE(ads.isReady("coin"));
    // A finger and a key are down when the video comes up: both are let go.
    input.handleEvent(fingerEvent(SDL_FINGERDOWN, 1, 1, 0.25f, 0.25f));
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_SPACE));
    e.frame(kFrame);
    EXPECT_EQ(listed(input), "0:stationary@480,810");
    ads.show("coin");
    // The devices are let go when a frame runs with the video up. The touch is cancelled rather
    // than ended, so that it does not look like a finished tap.
    e.frame(kFrame);
    EXPECT_EQ(listed(input), "0:cancelled@480,810");
    EXPECT_TRUE(input.keyReleased("space"));
    // While it shows nothing comes through, the old finger's lifting included.
    input.handleEvent(fingerEvent(SDL_FINGERUP, 1, 1, 0.25f, 0.25f));
    input.handleEvent(fingerEvent(SDL_FINGERDOWN, 1, 2, 0.5f, 0.5f));
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_a));
    // The list still holds the cancelled touch because no new frame has started; neither the
    // lifting nor the new finger has changed it.
    EXPECT_EQ(listed(input), "0:cancelled@480,810");
    EXPECT_FALSE(input.keyHeld("a"));
    e.frame(kFrame);
    EXPECT_EQ(listed(input), "");
    // This finger's down event was dropped, so its movement must not create a touch halfway
    // through.
    input.handleEvent(fingerEvent(SDL_FINGERMOTION, 1, 2, 0.6f, 0.5f));
    EXPECT_EQ(listed(input), "");
    // Once it is gone, fingers count again.
    for (int i = 0; i < 70 && ads.isShowing(); ++i) e.frame(kFrame);
    ASSERT_FALSE(ads.isShowing());
    e.frame(kFrame);
    input.handleEvent(fingerEvent(SDL_FINGERMOTION, 1, 2, 0.7f, 0.5f));  // went down during the video
    input.handleEvent(fingerEvent(SDL_FINGERDOWN, 1, 3, 0.5f, 0.5f));
    input.handleEvent(keyEvent(SDL_KEYDOWN, SDLK_a));
    // Only the finger that went down after the video is listed, and it takes id 0 again.
    EXPECT_EQ(listed(input), "0:began@960,540");
    EXPECT_TRUE(input.keyHeld("a"));
}

// What a window run records, a headless replay of it lists the same way.
TEST_F(SdlTouch, RecordedTouchesReplayTheSame) {
    auto dir = qftest::freshDir("input_record");
    std::string path = (dir / "rec.jsonl").string();
    std::vector<std::string> live;
    {
        EngineCore e(EngineConfig{"", 0, false});
        auto& rec = static_cast<Recorder&>(
            e.addSystem(std::make_unique<Recorder>(path, nlohmann::json::object(), false)));
        auto& input = static_cast<SdlInput&>(e.addSystem(std::make_unique<SdlInput>(e, nullptr)));
        // The second frame holds a whole tap by finger 2 next to a moving finger 1. Its end shows
        // in the empty third frame, so the recording has to keep begin and end in a way that gives
        // the replay the same two phases.
        std::vector<std::vector<SDL_Event>> frames{
            {fingerEvent(SDL_FINGERDOWN, 1, 1, 0.1f, 0.9f)},
            {fingerEvent(SDL_FINGERMOTION, 1, 1, 0.2f, 0.8f), fingerEvent(SDL_FINGERDOWN, 1, 2, 0.7f, 0.3f),
             fingerEvent(SDL_FINGERUP, 1, 2, 0.7f, 0.3f)},
            {},
            {fingerEvent(SDL_FINGERUP, 1, 1, 0.3f, 0.8f)},
            {},
        };
        for (auto& f : frames) {
            e.frame(kFrame);
            for (auto& ev : f) input.handleEvent(ev);
            live.push_back(listed(input));
        }
        // The recording is read back after this block and must be complete by then.
        rec.flush();
    }
    InputScript script;
    ASSERT_EQ(parseInputScript(path, script), "");
    EngineCore e;
    // The player goes in ahead of the input, as in the pad tests, and feeds it the recorded lines
    // frame by frame.
    e.addSystem(std::make_unique<ScriptPlayer>(script));
    e.addSystem(std::make_unique<ScriptInput>(e));
    for (size_t i = 0; i < live.size(); ++i) {
        e.frame(kFrame);
        EXPECT_EQ(listed(e.input()), live[i]) << "frame " << i + 1;
    }
    // A fixed value as well, since two equally empty lists would also match. Finger 1 is at 0.2 *
    // 1920 = 384 and (1 - 0.8) * 1080 = 216, finger 2 at 0.7 * 1920 = 1344 and 0.7 * 1080 = 756.
    EXPECT_EQ(live[1], "0:moved@384,216 1:began@1344,756");
}

}  // namespace
