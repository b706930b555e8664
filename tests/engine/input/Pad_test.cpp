// The gamepad as input lines: buttons as "gamepad " keys, the left stick as the joystick, the right
// stick as one aiming finger; a window's pad events recorded and replayed headless.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/core/EngineCore.h"
#include "engine/core/InputScript.h"
#include "engine/headless/ScriptInput.h"
#include "engine/sdl/SdlInput.h"
#include "support/TestUtil.h"

using namespace qf;

namespace {

constexpr double kFrame = 1.0 / 60;

// Goes straight to the engine without passing through the script parser, so the checks made on
// loading are not part of tests that use it.
ScriptEvent padLine(nlohmann::json pad) {
    ScriptEvent ev;
    ev.kind = "pad";
    ev.data = std::move(pad);
    return ev;
}

// Gives "id:phase@x,y" for each touch in list order, or an empty string when there is none.
// Coordinates are cut to whole pixels, so smaller differences do not show.
std::string listed(const Input& in) {
    std::string s;
    for (int i = 0; i < in.touchCount(); ++i) {
        Touch t = in.getTouch(i);
        if (!s.empty()) s += " ";
        s += std::to_string(t.fingerId) + ":" + toString(t.phase) + "@" + std::to_string(int(t.position.x)) +
             "," + std::to_string(int(t.position.y));
    }
    return s;
}

// Each line has one mistake, and mustSay is the part of the message that has to name it. Sticks
// range over -1..1 but triggers over 0..1, so -0.5 is wrong only for a trigger.
TEST(Pad, LinesAreCheckedWhenTheFileLoads) {
    struct Case {
        const char* line;
        const char* mustSay;
    } cases[] = {
        {R"({"frame": 1, "pad": {"buttons": ["a", "jump"]}})", "unknown button \"jump\""},
        {R"({"frame": 1, "pad": {"buttons": "a"}})", "list of button names"},
        {R"({"frame": 1, "pad": {"leftx": 1.5}})", "leftx must lie in -1..1"},
        {R"({"frame": 1, "pad": {"lefttrigger": -0.5}})", "lefttrigger must lie in 0..1"},
        {R"({"frame": 1, "pad": {"stick": 0}})", "unknown key \"stick\""},
        {R"({"frame": 1, "pad": [1, 2]})", "pad: expected"},
    };
    for (auto& c : cases) {
        InputScript s;
        std::string err = parseInputScriptText(c.line, "in.jsonl", s);
        EXPECT_NE(err.find("in.jsonl: line 1: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.mustSay), std::string::npos) << err;
    }
    // A correct line gives an empty error text, and axes or buttons may be left out.
    InputScript s;
    EXPECT_EQ(parseInputScriptText(R"({"frame": 3, "pad": {"buttons": ["leftshoulder"], "rightx": -0.5}})",
                                   "in.jsonl", s),
              "");
}

TEST(Pad, ButtonsAreKeysAndTheLeftStickIsTheJoystick) {
    EngineCore e;
    e.addSystem(std::make_unique<ScriptInput>(e));
    e.frame(kFrame);
    e.dispatchScriptEvent(padLine({{"buttons", {"a", "rightshoulder"}}, {"leftx", 0.5}, {"lefty", -1.0}}));
    EXPECT_TRUE(e.input().keyPressed("gamepad a"));
    EXPECT_TRUE(e.input().keyPressed("gamepad rightshoulder"));
    // The pad's y points down, so -1 becomes +1. The vector (0.5, 1) has length 1.118 and is
    // scaled back to length 1: 0.5 / 1.118 = 0.447 and 1 / 1.118 = 0.894.
    EXPECT_NEAR(e.input().stick().x, 0.447f, 0.001f);  // a full deflection at most, up positive
    EXPECT_NEAR(e.input().stick().y, 0.894f, 0.001f);
    e.frame(kFrame);
    EXPECT_TRUE(e.input().keyHeld("gamepad a"));
    EXPECT_FALSE(e.input().keyPressed("gamepad a"));
    // A pad line states the whole pad, not a change to it: "a" is missing from the list and so is
    // released, and the missing lefty counts as 0.
    e.dispatchScriptEvent(padLine({{"buttons", {"rightshoulder"}}, {"leftx", 0.1}}));
    EXPECT_TRUE(e.input().keyReleased("gamepad a"));
    EXPECT_TRUE(e.input().keyHeld("gamepad rightshoulder"));
    EXPECT_EQ(e.input().stick(), Vec2{});  // inside the dead zone
}

// The right stick's finger: down at the anchor, a first movement there (where the bow latches), then at
// anchor + deflection x radius; springing back keeps the draw, and it lifts where the draw was.
TEST(Pad, TheRightStickDrawsWithOneFinger) {
    struct Step {
        nlohmann::json pad;  // null: no line this frame
        std::string expect;
        int padFinger;
    };
    // The anchor is (960, 700) and the radius 380. A deflection of (-0.5, 0.5) gives x 960 - 190 =
    // 770 and y 700 - 190 = 510, since the pad's y points down and the layout's up. A null step
    // keeps the last deflection, which is why the third frame still has a finger. The weaker
    // (-0.3, 0.1) leaves the finger at the full draw, and 0.05, inside the dead zone, lifts it
    // there.
    const std::vector<Step> steps{
        {{{"rightx", 0.1}}, "", -1},  // inside the dead zone: nothing
        {{{"rightx", -0.5}}, "0:began@960,700", 0},
        {nullptr, "0:moved@960,700", 0},
        {{{"rightx", -0.5}, {"righty", 0.5}}, "0:moved@770,510", 0},
        {nullptr, "0:stationary@770,510", 0},
        {{{"rightx", -0.3}, {"righty", 0.1}}, "0:stationary@770,510", 0},  // springing back
        {{{"rightx", 0.05}}, "0:ended@770,510", -1},
        {nullptr, "", -1},
    };
    EngineCore e;
    // The player has to be added before the input, so that a frame's pad line is already in when
    // the input starts that frame.
    e.addSystem(std::make_unique<ScriptPlayer>(InputScript{}));
    auto& input = static_cast<ScriptInput&>(e.addSystem(std::make_unique<ScriptInput>(e)));
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        // A pad line is played before the input's frame start, as the script player does.
        InputScript one;
        if (!steps[i].pad.is_null()) {
            // Script frames count from 1, hence i + 1. Going through text and the parser puts the
            // line under the same checks as one from a file. The new player is assigned over the
            // old one, so it keeps its place ahead of the input.
            nlohmann::json line = {{"frame", int64_t(i + 1)}, {"pad", steps[i].pad}};
            ASSERT_EQ(parseInputScriptText(line.dump() + "\n", "pad", one), "");
        }
        *e.system<ScriptPlayer>() = ScriptPlayer(one);
        e.frame(kFrame);
        EXPECT_EQ(listed(input), steps[i].expect);
        EXPECT_EQ(input.padAimFinger(), steps[i].padFinger);
    }
}

// A window's pad events are recorded as "pad" lines; their headless replay gives the same input.
TEST(Pad, RecordedInAWindowReplayedHeadless) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    auto dir = qftest::freshDir("pad_record");
    std::string path = (dir / "rec.jsonl").string();
    auto axis = [](int a, float v) {
        SDL_Event ev{};
        ev.type = SDL_CONTROLLERAXISMOTION;
        ev.caxis.axis = Uint8(a);
        // Turns -1..1 into SDL's signed 16-bit axis range; 0.6 becomes 19660, the fraction being
        // dropped.
        ev.caxis.value = Sint16(v * 32767);
        return ev;
    };
    auto button = [](Uint32 type, int b) {
        SDL_Event ev{};
        ev.type = type;
        ev.cbutton.button = Uint8(b);
        return ev;
    };
    // Puts all that is compared into one string. The stick is printed with six decimals, so even
    // 0.6 against 0.599994 would count as a difference between the window run and the replay.
    auto state = [](const Input& in) {
        return listed(in) + " stick " + std::to_string(in.stick().x) + "," + std::to_string(in.stick().y) +
               (in.keyHeld("gamepad b") ? " b" : "") + (in.keyPressed("gamepad dpup") ? " dpup!" : "");
    };
    std::vector<std::string> live;
    {
        EngineCore e(EngineConfig{"", 0, false});
        auto& rec = static_cast<Recorder&>(
            e.addSystem(std::make_unique<Recorder>(path, nlohmann::json::object(), false)));
        auto& input = static_cast<SdlInput&>(e.addSystem(std::make_unique<SdlInput>(e, nullptr)));
        // One entry per frame. In the second, the d-pad button goes down and up within the frame,
        // and the press must still be seen and survive recording. The fifth brings the right stick
        // back to rest, and the empty sixth shows what remains after that.
        std::vector<std::vector<SDL_Event>> frames{
            {axis(SDL_CONTROLLER_AXIS_LEFTX, 0.6f),
             button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B)},
            {axis(SDL_CONTROLLER_AXIS_RIGHTX, -0.8f),
             button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP),
             button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_UP)},
            {axis(SDL_CONTROLLER_AXIS_RIGHTY, -0.4f)},
            {axis(SDL_CONTROLLER_AXIS_RIGHTY, -0.5f),
             button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_B)},
            {axis(SDL_CONTROLLER_AXIS_RIGHTX, 0), axis(SDL_CONTROLLER_AXIS_RIGHTY, 0)},
            {},
        };
        for (auto& f : frames) {
            // The frame is started first and its events are handled after it, so the state is read
            // while they are still this frame's input. The replay reads its state at the same
            // point, after frame returns.
            e.frame(kFrame);
            for (auto& ev : f) input.handleEvent(ev);
            live.push_back(state(input));
        }
        // The file is read back below, so everything recorded has to be written out by then.
        rec.flush();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The axis value 19660 / 32767 is slightly under 0.6 and is written as 0.6; axes at rest do
    // not appear in the line.
    EXPECT_NE(qftest::readFile(path).find("\"pad\":{\"buttons\":[\"b\"],\"leftx\":0.6}"), std::string::npos);
    InputScript script;
    ASSERT_EQ(parseInputScript(path, script), "");
    EngineCore e;
    e.addSystem(std::make_unique<ScriptPlayer>(script));
    e.addSystem(std::make_unique<ScriptInput>(e));
    std::vector<std::string> replayed;
    for (size_t i = 0; i < live.size(); ++i) {
        e.frame(kFrame);
        replayed.push_back(state(e.input()));
    }
    EXPECT_EQ(replayed, live);
}

}  // namespace
