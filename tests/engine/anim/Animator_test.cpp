#include "platform/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/AnimatorController.h"
#include "engine/core/EngineCore.h"
#include "platform/Registry.h"
#include "support/TestUtil.h"

using namespace qf;

namespace {

// Counts the operations animation events call on it.
struct Receiver : Component {
    int ticks = 0;
    std::vector<std::string> played;
    void tick() { ++ticks; }
    void Play(std::string s) { played.push_back(s); }
    static void reflect(TypeBuilder<Receiver>& t) {
        t.op("tick", &Receiver::tick).op("Play", &Receiver::Play);
    }
};
QF_REGISTER(Receiver)

// A second kind with one of the same operations: events go to both, like a message.
struct Echo : Component {
    int ticks = 0;
    void tick() { ++ticks; }
    static void reflect(TypeBuilder<Echo>& t) { t.op("tick", &Echo::tick); }
};
QF_REGISTER(Echo)

constexpr double kFrame = 1.0 / 60.0;

// An engine whose content folder holds the given animation files.
struct Rig {
    std::filesystem::path dir;
    std::unique_ptr<EngineCore> engine;
    Object* obj = nullptr;
    Animator* anim = nullptr;

    Rig(const std::string& test, const std::string& json, const std::string& name = "a") {
        dir = qftest::freshDir("anim_" + test);
        qftest::writeFile(dir / "animations" / (name + ".json"), json);
        engine = std::make_unique<EngineCore>(EngineConfig{dir.string(), 0, true});
        obj = &engine->createObject("Hero");
        anim = &obj->addComponent<Animator>();
        anim->controller = name;
    }
    void run(int frames, double step = kFrame) {
        for (int i = 0; i < frames; ++i) engine->frame(step);
    }
    int warnings(const std::string& fragment) const {
        int n = 0;
        for (auto& e : engine->log().entries())
            if (e.level != LogLevel::Info && e.text.find(fragment) != std::string::npos) ++n;
        return n;
    }
};

const char* kMachine = R"({
  "parameters": [
    {"name": "crouch", "type": "bool"},
    {"name": "move", "type": "float"},
    {"name": "jumping", "type": "trigger"},
    {"name": "dead", "type": "trigger"}
  ],
  "states": [
    {"name": "idle", "tracks": [{"property": "rotation", "keys": [[0, 0]]}]},
    {"name": "run", "tracks": [{"property": "rotation", "keys": [[0, 10]]}]},
    {"name": "jump", "loop": false, "length": 0.5, "tracks": [{"property": "rotation", "keys": [[0, 20]]}]},
    {"name": "crouch", "tracks": [{"property": "rotation", "keys": [[0, 30]]}]},
    {"name": "dead", "loop": false, "tracks": [{"property": "rotation", "keys": [[0, 90]]}]}
  ],
  "transitions": [
    {"from": "idle", "to": "run", "conditions": [{"param": "move", "op": ">", "value": 0.5}]},
    {"from": "run", "to": "idle", "conditions": [{"param": "move", "op": "<", "value": 0.5}]},
    {"from": "any", "to": "jump", "conditions": [{"param": "jumping"}]},
    {"from": "jump", "to": "idle", "exitTime": 1},
    {"from": "idle", "to": "crouch", "conditions": [{"param": "crouch", "op": "==", "value": true}]},
    {"from": "crouch", "to": "idle", "conditions": [{"param": "crouch", "value": false}]},
    {"from": "any", "to": "dead", "conditions": [{"param": "dead"}]}
  ]})";

}  // namespace

TEST(Animator, TriggersBoolsAndFloatsDriveTheStateMachineAndThePose) {
    Rig r("machine", kMachine);
    r.run(1);
    EXPECT_EQ(r.anim->state, "idle");

    r.anim->setFloat("move", 0.8f);
    r.run(1);
    EXPECT_EQ(r.anim->state, "run");
    EXPECT_FLOAT_EQ(r.obj->localRotation(), 10);
    r.anim->setFloat("move", 0.1f);
    r.run(1);
    EXPECT_EQ(r.anim->state, "idle");

    // A trigger fires its transition once and is used up; the jump returns to idle at its end.
    r.anim->setTrigger("jumping");
    EXPECT_TRUE(r.anim->getBool("jumping"));
    r.run(1);
    EXPECT_EQ(r.anim->state, "jump");
    EXPECT_FLOAT_EQ(r.obj->localRotation(), 20);
    EXPECT_FALSE(r.anim->getBool("jumping"));
    r.run(28);
    EXPECT_EQ(r.anim->state, "jump");
    r.run(3);
    EXPECT_EQ(r.anim->state, "idle");

    // A reset trigger fires nothing.
    r.anim->setTrigger("jumping");
    r.anim->resetTrigger("jumping");
    r.run(1);
    EXPECT_EQ(r.anim->state, "idle");

    r.anim->setBool("crouch", true);
    EXPECT_TRUE(r.anim->getBool("crouch"));
    r.run(1);
    EXPECT_EQ(r.anim->state, "crouch");
    EXPECT_FLOAT_EQ(r.obj->localRotation(), 30);
    r.run(5);
    EXPECT_EQ(r.anim->state, "crouch");  // a held bool does not restart anything
    r.anim->setBool("crouch", false);
    r.run(1);
    EXPECT_EQ(r.anim->state, "idle");

    // Any-state transitions do not restart the state they lead to; Play jumps directly.
    r.anim->setTrigger("dead");
    r.run(1);
    EXPECT_EQ(r.anim->state, "dead");
    r.run(30);
    EXPECT_EQ(r.anim->state, "dead");
    EXPECT_FLOAT_EQ(r.obj->localRotation(), 90);
    r.anim->setFloat("move", 0.8f);
    r.anim->Play("run");
    EXPECT_EQ(r.anim->state, "run");
    r.run(1);
    EXPECT_EQ(r.anim->state, "run");
    EXPECT_FLOAT_EQ(r.obj->localRotation(), 10);
    EXPECT_EQ(r.warnings(""), 0);
}

TEST(Animator, UnknownNamesDoNothingAndWarnOnce) {
    Rig r("unknown", kMachine);
    r.run(1);
    r.anim->setBool("jmp", true);
    r.anim->setBool("jmp", true);
    r.anim->setTrigger("jmp");
    EXPECT_FALSE(r.anim->getBool("jmp"));
    r.anim->setBool("move", true);  // a float, not a bool
    r.anim->setBool("move", true);
    r.anim->Play("nowhere");
    r.anim->Play("nowhere");
    r.run(1);
    EXPECT_EQ(r.anim->state, "idle");
    EXPECT_EQ(r.warnings("\"jmp\""), 1);
    EXPECT_EQ(r.warnings("\"move\""), 1);
    EXPECT_EQ(r.warnings("\"nowhere\""), 1);
    EXPECT_FLOAT_EQ(r.anim->getFloat("move"), 0);
}

// A parameter found once is found again when the animator reads another file, where it sits elsewhere;
// a name that is not there, or of another type, warns once as the name itself would.
TEST(Animator, AParameterFoundOnceFollowsTheFile) {
    Rig r("param", kMachine);
    qftest::writeFile(r.dir / "animations" / "b.json", R"({
      "parameters": [{"name": "dead", "type": "trigger"}, {"name": "jumping", "type": "trigger"},
                     {"name": "move", "type": "float"}, {"name": "crouch", "type": "bool"}],
      "states": [{"name": "s", "tracks": [{"property": "rotation", "keys": [[0, 5]]}]}]})");
    AnimatorParam move{"move"}, crouch{"crouch"}, jmp{"jmp"};
    r.run(1);
    r.anim->setFloat(move, 0.8f);
    r.run(1);
    EXPECT_EQ(r.anim->state, "run");
    r.anim->setFloat(move, 0.1f);
    r.run(1);
    EXPECT_EQ(r.anim->state, "idle");
    r.anim->controller = "b";
    r.run(1);
    r.anim->setFloat(move, 0.3f);
    r.anim->setBool(crouch, true);
    EXPECT_FLOAT_EQ(r.anim->getFloat("move"), 0.3f);
    EXPECT_TRUE(r.anim->getBool("crouch"));
    EXPECT_FALSE(r.anim->getBool("jumping"));
    EXPECT_EQ(r.warnings(""), 0);
    r.anim->setBool(jmp, true);
    r.anim->setBool(jmp, true);
    r.anim->setBool(move, true);  // a float, not a bool
    EXPECT_EQ(r.warnings("\"jmp\""), 1);
    EXPECT_EQ(r.warnings("\"move\""), 1);
    EXPECT_FLOAT_EQ(r.anim->getFloat("move"), 0.3f);
}

// Every pass through an event's time calls it once: frame by frame, across loops, and when one big
// step crosses it several times.
TEST(Animator, EventsFireOncePerPass) {
    struct Case {
        const char* name;
        float length;
        float eventTime;
        bool loop;
        std::vector<double> steps;
        int expected;
    };
    std::vector<Case> cases = {
        {"small steps, four loops", 0.25f, 0.1f, true, std::vector<double>(60, kFrame), 4},
        {"event at the start of each loop", 0.25f, 0.0f, true, std::vector<double>(59, kFrame), 4},
        {"one big step over six loops", 0.05f, 0.02f, true, {0.3}, 6},
        {"big steps", 0.2f, 0.15f, true, {0.3, 0.3, 0.3}, 4},
        {"no loop: once, however long it runs", 0.25f, 0.1f, false, std::vector<double>(120, kFrame), 1},
        {"no loop, one step far past it", 0.25f, 0.2f, false, {0.3, 0.3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string json = R"({"states": [{"name": "s", "loop": )" + std::string(c.loop ? "true" : "false") +
                           R"(, "length": )" + std::to_string(c.length) + R"(, "events": [{"time": )" +
                           std::to_string(c.eventTime) + R"(, "op": "tick"}]}]})";
        Rig r("events", json);
        auto& rec = r.obj->addComponent<Receiver>();
        auto& echo = r.obj->addComponent<Echo>();
        for (double s : c.steps) r.engine->frame(s);
        EXPECT_EQ(rec.ticks, c.expected);
        EXPECT_EQ(echo.ticks, c.expected);
        EXPECT_EQ(r.warnings(""), 0);
    }
}

TEST(Animator, EventsPassArgumentsAndSkipTheAnimatorItself) {
    Rig r("args", R"({"states": [
        {"name": "walk", "loop": false, "events": [{"time": 0, "op": "Play", "args": ["walk"]},
                                                   {"time": 0.1, "op": "Play", "args": ["land"]},
                                                   {"time": 0.2, "op": "nobody"},
                                                   {"time": 0.3, "op": "Play", "args": [3]}]}]})");
    auto& rec = r.obj->addComponent<Receiver>();
    r.run(30);
    // The cue names reach the receiver; the animator's own Play does not take them as states.
    EXPECT_EQ(rec.played, (std::vector<std::string>{"walk", "land"}));
    EXPECT_EQ(r.anim->state, "walk");
    EXPECT_EQ(r.warnings("has no state"), 0);
    EXPECT_EQ(r.warnings("\"nobody\""), 1);
    EXPECT_EQ(r.warnings("argument 1"), 1);  // Play(3) has the wrong argument
}

TEST(Animator, DisabledOrPausedHoldsThePose) {
    Rig r("hold", R"({"states": [{"name": "spin", "tracks": [
        {"property": "rotation", "keys": [[0, 0], [1, 360]]}]}]})");
    r.run(15);
    float at = r.obj->localRotation();
    EXPECT_NEAR(at, 90, 1);
    r.anim->setEnabled(false);
    r.run(30);
    EXPECT_FLOAT_EQ(r.obj->localRotation(), at);
    r.anim->setEnabled(true);
    r.run(15);
    EXPECT_NEAR(r.obj->localRotation(), 180, 1);

    r.engine->setTimeScale(0);
    float paused = r.obj->localRotation();
    r.run(30);
    EXPECT_FLOAT_EQ(r.obj->localRotation(), paused);
    // Code that moves an animated property is overridden on the next evaluation, even while paused.
    r.obj->setLocalRotation(5);
    r.run(1);
    EXPECT_FLOAT_EQ(r.obj->localRotation(), paused);
}

TEST(Animator, CrossFadeBlendsTheTwoClips) {
    Rig r("fade", R"({
      "parameters": [{"name": "go", "type": "trigger"}],
      "states": [
        {"name": "a", "tracks": [{"property": "position", "keys": [[0, [0, 0]]]},
                                 {"property": "rotation", "keys": [[0, 0]]}]},
        {"name": "b", "tracks": [{"property": "position", "keys": [[0, [10, 20]]]},
                                 {"path": "Arm", "property": "rotation", "keys": [[0, 40]]}]}],
      "transitions": [{"from": "a", "to": "b", "duration": 0.2, "conditions": [{"param": "go"}]}]})");
    Object& arm = r.engine->createObject("Arm", r.obj);
    r.obj->setLocalPosition({0, 0, 7});
    r.run(1);
    r.anim->setTrigger("go");
    r.run(1);
    EXPECT_TRUE(r.anim->inTransition());
    r.run(6);  // 0.1 s into the 0.2 s fade
    EXPECT_NEAR(r.obj->localPosition().x, 5, 0.6);
    EXPECT_NEAR(r.obj->localPosition().y, 10, 1.2);
    EXPECT_FLOAT_EQ(r.obj->localPosition().z, 7);  // [x, y] keys keep z
    EXPECT_NEAR(arm.localRotation(), 20, 2.5);     // only "b" animates it: from where it stood
    r.run(10);
    EXPECT_FALSE(r.anim->inTransition());
    EXPECT_EQ(r.obj->localPosition(), Vec3(10, 20, 7));
    EXPECT_FLOAT_EQ(arm.localRotation(), 40);
}

TEST(Animator, TracksReachChildrenActiveFlagsAndComponentFields) {
    Rig r("tracks", R"({"states": [{"name": "s", "loop": false, "tracks": [
        {"path": "Body/Arm", "property": "scale", "keys": [[0, [1, 1]], [0.5, [2, 3]]]},
        {"path": "Flag", "property": "active", "keys": [[0, true], [0.25, false]]},
        {"path": "Body", "property": "sprite", "keys": [[0, "archer/torso"], [0.25, "archer/head"]]},
        {"path": "Body", "property": "color", "keys": [[0, [1, 1, 1, 1]], [0.5, "#00000000"]]}]}]})");
    Object& body = r.engine->createObject("Body", r.obj);
    Object& arm = r.engine->createObject("Arm", &body);
    Object& flag = r.engine->createObject("Flag", r.obj);
    Component& sprite = body.addComponent("SpriteRenderer");
    auto field = [&](const char* name) {
        struct : DumpContext {
            std::string pathOf(const Object&) override { return {}; }
        } ctx;
        return sprite.typeInfo().field(name)->save(sprite, ctx);
    };
    r.run(6);  // 0.1 s
    EXPECT_TRUE(flag.activeSelf());
    EXPECT_EQ(field("sprite"), "archer/torso");
    r.run(12);  // 0.3 s
    EXPECT_FALSE(flag.activeSelf());
    EXPECT_EQ(field("sprite"), "archer/head");
    EXPECT_NEAR(arm.localScale().y, 1 + 2 * 0.6f, 0.05);
    r.run(30);
    EXPECT_EQ(arm.localScale(), Vec3(2, 3, 1));
    EXPECT_EQ(field("color"), Json::array({0.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(r.warnings(""), 0);
}

TEST(Animator, ACopyAnimatesItsOwnParts) {
    Rig r("copy", R"({"states": [{"name": "s", "tracks": [
        {"path": "Arm", "property": "rotation", "keys": [[0, 0], [1, 100]]}]}]})");
    Object& arm = r.engine->createObject("Arm", r.obj);
    r.run(30);
    Object& copy = r.engine->instantiate(*r.obj, Vec3{5, 0, 0}, 0);
    r.run(15);
    Object* copyArm = copy.find("Arm");
    ASSERT_NE(copyArm, nullptr);
    EXPECT_NEAR(arm.localRotation(), 75, 1);
    EXPECT_NEAR(copyArm->localRotation(), 75, 1);  // the copy carries on from the state it was copied in
    r.anim->setEnabled(false);
    r.run(10);
    EXPECT_NEAR(arm.localRotation(), 75, 1);
    EXPECT_NEAR(copyArm->localRotation(), 91.7, 1);
}

TEST(Animator, ContentSetsTheStartingStateAndMissingFilesAreReported) {
    Rig r("start", kMachine);
    r.anim->state = "dead";
    r.run(1);
    EXPECT_EQ(r.anim->state, "dead");
    EXPECT_FLOAT_EQ(r.obj->localRotation(), 90);

    Object& other = r.engine->createObject("Lost");
    auto& lost = other.addComponent<Animator>();
    lost.controller = "missing";
    r.run(1);
    EXPECT_FALSE(lost.hasController());
    lost.setBool("crouch", true);  // harmless
    bool reported = false;
    for (auto& e : r.engine->log().entries())
        reported = reported || (e.level == LogLevel::Error &&
                                e.text.find("animations/missing.json") != std::string::npos);
    EXPECT_TRUE(reported);
}

TEST(AnimatorContent, BrokenFilesNameWhatIsWrong) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    std::vector<Case> cases = {
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"name": "a", "tracks": [{"property": "wobble", "keys": [[0, 1]]}]}]})",
         "unknown property \"wobble\""},
        {R"({"states": [{"name": "a", "tracks": [{"property": "rotation", "keys": [[0, [1, 2]]]}]}]})",
         "state \"a\": track 1: key 1: expected a number"},
        {R"({"states": [{"name": "a", "tracks": [{"property": "position", "keys": [[0.5, [0, 0]], [0.1, [1, 1]]]}]}]})",
         "time order"},
        {R"({"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "b", "exitTime": 1}]})",
         "no state named \"b\""},
        {R"({"states": [{"name": "a"}, {"name": "b"}], "transitions": [{"from": "a", "to": "b"}]})",
         "needs conditions or an \"exitTime\""},
        {R"({"parameters": [{"name": "m", "type": "float"}], "states": [{"name": "a"}, {"name": "b"}],
            "transitions": [{"from": "a", "to": "b", "conditions": [{"param": "m", "op": "==", "value": 1}]}]})",
         "\"m\" is a float"},
        {R"({"states": [{"name": "a"}, {"name": "b"}],
            "transitions": [{"from": "a", "to": "b", "conditions": [{"param": "x"}]}]})",
         "no parameter named \"x\""},
        {R"({"parameters": [{"name": "j", "type": "int"}], "states": [{"name": "a"}]})", "\"type\""},
        {R"({"states": [{"name": "a", "events": [{"time": 0.1}]}]})", "event 1: missing \"op\""},
        {R"({"states": [{"name": "a", "spped": 2}]})", "unknown key \"spped\""},
        {R"({"states": [{"name": "a", "length": 0.1, "events": [{"time": 0.5, "op": "x"}]}]})", "shorter"},
    };
    for (const Case& c : cases) {
        AnimatorController ctrl;
        std::string err = parseAnimatorController(Json::parse(c.json), "animations/t.json", ctrl);
        EXPECT_NE(err.find("animations/t.json: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.fragment), std::string::npos) << c.json << "\n -> " << err;
    }
}

TEST(AnimatorContent, EveryShippedAnimationLoads) {
    std::filesystem::path dir = std::filesystem::path(QF_CONTENT_DIR) / "animations";
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        std::shared_ptr<const AnimatorController> c;
        EXPECT_EQ(loadAnimatorController(QF_CONTENT_DIR, entry.path().stem().string(), c), "");
    }
}

// A looping state's clock wraps to the same bits as fmod, at the pass boundaries and beside them, for
// clocks grown frame by frame as the animator grows them, and for far-off times that take fmod itself.
TEST(Animator, LoopTimeIsFmodBitForBit) {
    const float lengths[] = {0.3f, 0.5f, 1.0f, 1.0f / 3.0f, 0.7f, 2.4f, 0.0166f, 13.37f};
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> any(0.0, 5000.0);
    auto same = [](double t, float len) {
        double want = std::fmod(t, double(len)), got = loopTime(t, len);
        return std::memcmp(&want, &got, sizeof want) == 0;
    };
    for (float len : lengths) {
        for (int k = 0; k < 2000; ++k) {
            double edge = double(k) * double(len);
            for (double t : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 1e300)})
                EXPECT_TRUE(same(t, len)) << "t " << t << " length " << len;
        }
        double clock = 0;
        for (int frame = 0; frame < 20000; ++frame) {
            clock += double(1.0f / 60.0f) * 1.25;
            ASSERT_TRUE(same(clock, len)) << "frame " << frame << " length " << len;
        }
        for (int i = 0; i < 5000; ++i) {
            double t = any(rng);
            ASSERT_TRUE(same(t, len)) << "t " << t << " length " << len;
        }
        EXPECT_TRUE(same(1e12, len));
        EXPECT_TRUE(same(0.0, len));
    }
}

// Where a track was sampled last is only where the next search starts: after steps forward, loops,
// restarts and big jumps the pose has the bits a fresh animator gets at the same clock.
TEST(Animator, APoseDependsOnlyOnTheClockNotOnWhatCameBefore) {
    const char* json = R"({"states": [
        {"name": "loop", "length": 1, "tracks": [
            {"property": "rotation", "keys": [[0, 0.5], [0.1, 7], [0.1, 9], [0.35, -20], [0.6, 45], [0.95, 1]]},
            {"property": "position", "keys": [[0, [1, 2, 3]], [0.2, [4, 5]], [0.5, [-6, 7, 8]], [0.9, [0, 1, 2]]]},
            {"path": "Arm", "property": "rotation", "interpolation": "step",
             "keys": [[0.05, 1], [0.3, 2], [0.3, 3], [0.7, 4]]}]},
        {"name": "once", "loop": false, "tracks": [
            {"property": "rotation", "keys": [[0, 0], [0.5, 50], [0.8, -80]]},
            {"property": "position", "keys": [[0, [0, 0]], [0.7, [3, 3]]]},
            {"path": "Arm", "property": "rotation", "keys": [[0.2, 5], [0.4, 6]]}]}]})";
    struct Step {
        const char* play;  // restart this state first, or ""
        int dt;            // in 64ths of a second, so that the clocks add up exactly
    };
    const std::vector<Step> steps = {
        {"", 1},      {"", 3},      {"", 2},  {"", 16},     {"", 1}, {"", 19},    {"", 22},
        {"", 4},      {"loop", 38}, {"", 29}, {"", 147},    {"", 1}, {"loop", 0}, {"loop", 6},
        {"once", 38}, {"", 6},      {"", 64}, {"loop", 21}, {"", 0}, {"", 49},    {"", 3}};
    Rig r("history", json);
    Object& arm = r.engine->createObject("Arm", r.obj);
    std::string state = "loop";
    double clock = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        if (*steps[i].play) {
            r.anim->Play(steps[i].play);
            state = steps[i].play;
            clock = 0;
        }
        r.anim->advance(float(steps[i].dt) / 64);
        clock += steps[i].dt / 64.0;
        Rig fresh("history_fresh", json);
        Object& freshArm = fresh.engine->createObject("Arm", fresh.obj);
        fresh.anim->Play(state);
        fresh.anim->advance(0);  // starts its clock at exactly 0, as a restart does
        fresh.anim->advance(float(clock));
        ASSERT_EQ(r.anim->stateTime(), fresh.anim->stateTime());
        auto bits = [](float f) {
            uint32_t u;
            std::memcpy(&u, &f, sizeof u);
            return u;
        };
        EXPECT_EQ(bits(r.obj->localRotation()), bits(fresh.obj->localRotation()));
        // (z is where the object had it whenever a key pair lacks it, so it is left out)
        EXPECT_EQ(bits(r.obj->localPosition().x), bits(fresh.obj->localPosition().x));
        EXPECT_EQ(bits(r.obj->localPosition().y), bits(fresh.obj->localPosition().y));
        EXPECT_EQ(bits(arm.localRotation()), bits(freshArm.localRotation()));
    }
}

// The animation file is found by the name in `controller` however it is changed, also in place and to a
// name of the same length.
TEST(Animator, AChangedControllerNameIsSeen) {
    auto spin = [](int degrees) {
        return R"({"states": [{"name": "s", "tracks": [{"property": "rotation", "keys": [[0, )" +
               std::to_string(degrees) + "]]}]}]}";
    };
    Rig r("rename", spin(10), "aa");
    qftest::writeFile(r.dir / "animations" / "ab.json", spin(20));
    qftest::writeFile(r.dir / "animations" / "ba.json", spin(30));
    qftest::writeFile(r.dir / "animations" / "walk_1.json", spin(35));
    qftest::writeFile(r.dir / "animations" / "walk_2.json", spin(45));
    qftest::writeFile(r.dir / "animations" / "longer_name_of_an_animation.json", spin(40));
    qftest::writeFile(r.dir / "animations" / "longer_name_of_an_animation_2.json", spin(50));
    r.run(1);
    EXPECT_FLOAT_EQ(r.obj->localRotation(), 10);
    r.anim->controller = "ab";
    r.run(1);
    EXPECT_FLOAT_EQ(r.obj->localRotation(), 20);
    r.anim->controller[0] = 'b', r.anim->controller[1] = 'a';
    r.run(1);
    EXPECT_FLOAT_EQ(r.obj->localRotation(), 30);
    r.anim->controller = "walk_1";
    r.run(1);
    EXPECT_FLOAT_EQ(r.obj->localRotation(), 35);
    r.anim->controller.back() = '2';
    r.run(1);
    EXPECT_FLOAT_EQ(r.obj->localRotation(), 45);
    r.anim->controller = "longer_name_of_an_animation";
    r.run(1);
    EXPECT_FLOAT_EQ(r.obj->localRotation(), 40);
    r.anim->controller += "_2";
    r.run(1);
    EXPECT_FLOAT_EQ(r.obj->localRotation(), 50);
    r.anim->controller.back() = 'x';  // no such file: the pose stays, and it is reported
    r.run(1);
    EXPECT_FALSE(r.anim->hasController());
    EXPECT_FLOAT_EQ(r.obj->localRotation(), 50);
}

// A guess at the number of passes only saves the division: right, wrong or far off, the bits are fmod's.
TEST(Animator, LoopTimeFromAGuessIsFmodBitForBit) {
    const float lengths[] = {0.3f, 1.0f / 3.0f, 0.7f, 2.4f, 0.0166f};
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> any(0.0, 500.0);
    auto same = [](double t, float len, double& passes) {
        double want = std::fmod(t, double(len)), got = loopTime(t, len, passes);
        return std::memcmp(&want, &got, sizeof want) == 0;
    };
    for (float len : lengths) {
        double passes = 0;
        double clock = 0;
        for (int frame = 0; frame < 5000; ++frame) {
            clock += double(1.0f / 60.0f);
            ASSERT_TRUE(same(clock, len, passes)) << "frame " << frame << " length " << len;
        }
        for (int k = 0; k < 500; ++k) {
            double edge = double(k) * double(len);
            for (double t : {std::nextafter(edge, 1e300), edge, std::nextafter(edge, 0.0)})
                ASSERT_TRUE(same(t, len, passes)) << "t " << t << " length " << len;
        }
        for (int i = 0; i < 2000; ++i) {
            double t = any(rng);
            ASSERT_TRUE(same(t, len, passes)) << "t " << t << " length " << len;
        }
        passes = double(1 << 28) - 1;
        EXPECT_TRUE(same(1e12, len, passes));
        EXPECT_TRUE(same(0.5, len, passes));
    }
}

// A tick with no transition ready looks again once a parameter, the state or the cross-fade changes.
TEST(Animator, TransitionsAreLookedAtAgainWhenWhatTheyDependOnChanges) {
    Rig r("recheck", R"({
      "parameters": [{"name": "go", "type": "trigger"}, {"name": "on", "type": "bool"},
                     {"name": "level", "type": "float"}],
      "states": [{"name": "a"}, {"name": "b"}, {"name": "c"}, {"name": "d"}],
      "transitions": [
        {"from": "a", "to": "b", "duration": 0.2, "conditions": [{"param": "go"}]},
        {"from": "b", "to": "c", "conditions": [{"param": "on", "value": true}]},
        {"from": "c", "to": "d", "conditions": [{"param": "level", "op": ">", "value": 2}]},
        {"from": "d", "to": "a", "conditions": [{"param": "level", "op": "<", "value": 1}]}]})");
    r.anim->setBool("on", true);
    r.run(3);
    EXPECT_EQ(r.anim->state, "a");
    r.anim->setTrigger("go");
    r.run(1);
    EXPECT_EQ(r.anim->state, "b");
    r.run(6);  // "b" waits out its cross-fade before its own transitions count
    EXPECT_EQ(r.anim->state, "b");
    EXPECT_TRUE(r.anim->inTransition());
    r.run(10);
    EXPECT_FALSE(r.anim->inTransition());
    EXPECT_EQ(r.anim->state, "c");
    r.anim->setFloat("level", 2);
    r.run(2);
    EXPECT_EQ(r.anim->state, "c");
    r.anim->setFloat("level", 2.5f);
    r.run(1);
    EXPECT_EQ(r.anim->state, "d");
    r.anim->setFloat("level", 1.5f);
    r.run(2);
    r.anim->setFloat("level", 0.5f);
    r.run(1);
    EXPECT_EQ(r.anim->state, "a");
    r.run(1);
    r.anim->Play("d");  // its way out is open already
    r.run(1);
    EXPECT_EQ(r.anim->state, "a");
    // Another file starts over with its own parameters, in its first state as "a" was.
    qftest::writeFile(r.dir / "animations" / "b.json", R"({
      "parameters": [{"name": "on", "type": "bool", "default": true}],
      "states": [{"name": "x"}, {"name": "y"}],
      "transitions": [{"from": "x", "to": "y", "conditions": [{"param": "on", "value": true}]}]})");
    r.run(1);
    r.anim->controller = "b";
    r.run(1);
    EXPECT_EQ(r.anim->state, "y");
}

// The span of clock a sample's keys hold for ends at the first key (which is held, not blended from)
// and belongs to one track: landing exactly on the first key, or in another state's track, samples
// afresh. So do the spans before the first key and past the last.
TEST(Animator, ASampleSpanHoldsForItsOwnTrackOnly) {
    const char* json = R"({"states": [
        {"name": "a", "tracks": [{"property": "position",
                                  "keys": [[0.25, [1, 2, 3]], [0.5, [4, 5]], [1, [0, 0]]]}]},
        {"name": "b", "tracks": [{"property": "position",
                                  "keys": [[0, [10, 10, 10]], [0.4, [20, 20]], [0.45, [30, 30]]]}]},
        {"name": "c", "loop": false, "length": 1, "tracks": [{"property": "position",
                                  "keys": [[0.25, [1, 2, 3]], [0.25, [4, 5, 6]]]}]},
        {"name": "d", "tracks": [{"property": "position",
                                  "keys": [[0.25, [1, 2, 3]], [0.5, [4, 5, 6]], [1, [0, 0, 0]]]}]}]})";
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> steps;  // Play this state (or ""), then advance 64ths
    };
    const std::vector<Case> cases = {
        {"back to the first key exactly", {{"a", 19}, {"a", 16}}},
        {"into another state's track", {{"a", 19}, {"b", 27}}},
        {"and back", {{"b", 27}, {"a", 27}, {"b", 1}, {"", 26}}},
        {"before the first key, on it, then just past it", {{"d", 8}, {"", 8}, {"", 1}}},
        {"past the last key, then on the first of the same time", {{"c", 32}, {"c", 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r("span", json);
        double clock = 0;
        std::string state;
        for (auto& [play, dt] : c.steps) {
            if (*play) r.anim->Play(play), state = play, clock = 0;
            r.anim->advance(float(dt) / 64);
            clock += dt / 64.0;
        }
        Rig fresh("span_fresh", json);
        fresh.anim->Play(state);
        fresh.anim->advance(float(clock));
        EXPECT_EQ(r.obj->localPosition(), fresh.obj->localPosition());
    }
}

// The objects a clip moves are kept from tick to tick: one removed, or moved out from under the
// animator, is let go (and missed, once), and whatever stands at its path later is animated instead.
// Each state keeps its own tracks' targets: one that went while another state played is found again when
// its state comes back.
TEST(Animator, AStateFindsATargetReplacedWhileAnotherPlayed) {
    Rig r("retarget_states", R"({"states": [
        {"name": "a", "tracks": [{"path": "Arm", "property": "rotation", "keys": [[0, 10]]}]},
        {"name": "b", "tracks": [{"path": "Arm", "property": "rotation", "keys": [[0, 20]]},
                                 {"path": "Leg", "property": "rotation", "keys": [[0, 30]]}]}]})");
    Object& arm = r.engine->createObject("Arm", r.obj);
    r.engine->createObject("Leg", r.obj);
    r.run(2);
    EXPECT_EQ(arm.localRotation(), 10);
    r.anim->Play("b");
    r.run(1);
    EXPECT_EQ(arm.localRotation(), 20);
    r.engine->destroy(arm);
    r.run(1);
    Object& arm2 = r.engine->createObject("Arm", r.obj);
    r.run(1);
    EXPECT_EQ(arm2.localRotation(), 20);
    arm2.setLocalRotation(0);
    r.anim->Play("a");
    r.run(1);
    EXPECT_EQ(arm2.localRotation(), 10);
}

TEST(Animator, ARemovedOrMovedAwayTargetIsLetGo) {
    Rig r("retarget", R"({"states": [{"name": "s", "length": 2, "tracks": [
        {"path": "Arm", "property": "rotation", "keys": [[0, 0], [2, 120]]},
        {"path": "Leg", "property": "position", "keys": [[0, [0, 0]], [2, [12, 24]]]}]}]})");
    Object& arm = r.engine->createObject("Arm", r.obj);
    Object& leg = r.engine->createObject("Leg", r.obj);
    Object& away = r.engine->createObject("Away");
    r.run(30);
    EXPECT_NEAR(leg.localPosition().x, 3, 0.1);
    // Removed at the end of a frame, with no parent changed anywhere.
    r.engine->destroy(arm);
    r.run(2);
    EXPECT_EQ(r.warnings("no object \"Arm\""), 1);
    leg.setParent(&away, false);
    Vec3 left = leg.localPosition();
    r.run(2);
    EXPECT_EQ(leg.localPosition(), left);
    EXPECT_EQ(r.warnings("no object \"Leg\""), 1);
    Object& arm2 = r.engine->createObject("Arm", r.obj);
    Object& leg2 = r.engine->createObject("Leg", r.obj);
    r.run(1);
    EXPECT_NEAR(arm2.localRotation(), 60 * 35 / 60.0, 1);
    EXPECT_NEAR(leg2.localPosition().x, 6 * 35 / 60.0, 0.1);
    EXPECT_EQ(leg.localPosition(), left);
}

// A copy made in another engine ticks on that engine's clock, not on the one it was copied from, also
// when it has nothing to animate.
TEST(Animator, ACopyInAnotherEngineRunsOnItsClock) {
    for (const char* tracks :
         {"", R"({"path": "Arm", "property": "rotation", "keys": [[0, 0], [4, 400]]})"}) {
        SCOPED_TRACE(tracks);
        Rig r("other_engine",
              R"({"states": [{"name": "s", "length": 4, "tracks": [)" + std::string(tracks) + "]}]}");
        r.engine->createObject("Arm", r.obj);
        r.run(6);
        r.engine->setTimeScale(0);
        r.run(1);  // the first engine's step is 0 from now on
        EngineCore other(EngineConfig{r.dir.string(), 0, true});
        Object& copy = other.instantiate(*r.obj, Vec3{}, 0);
        for (int i = 0; i < 30; ++i) other.frame(kFrame);
        auto* anim = copy.getComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        EXPECT_NEAR(anim->stateTime(), 0.6, 0.05);
        if (*tracks) {
            EXPECT_NEAR(copy.find("Arm")->localRotation(), 60, 5);
        }
    }
}
