/*
 * Drives Joystick, KeyBinding and KeyCycle through scripted input lines and checks what they
 * report or press. The helpers build ScriptEvents, a small system local to each setup dispatches
 * them in its beginFrame, and ScriptInput must have been added to the engine to take them. Each
 * call of frame then lets the components see that input, after which the tests read the stick's
 * value, the knob or the number of presses. Keys stay down from one frame to the next until a line
 * releases them, so a test has to send the release itself.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineCore.h"
#include "engine/core/InputScript.h"
#include "engine/headless/ScriptInput.h"
#include "platform/Joystick.h"
#include "platform/KeyBinding.h"
#include "platform/KeyCycle.h"
#include "platform/Registry.h"
#include "platform/UI.h"

using namespace qf;

namespace {

constexpr double kFrame = 1.0 / 60;

// The braces given as data decide the JSON type: a list of pairs that each start with a string
// becomes an object, as for touch and key, while plain numbers such as {0.3, -0.7} become an
// array.
ScriptEvent line(const char* kind, nlohmann::json data) {
    ScriptEvent ev;
    ev.kind = kind;
    ev.data = std::move(data);
    return ev;
}
ScriptEvent touch(int id, const char* phase, float x, float y) {
    return line("touch", {{"id", id}, {"phase", phase}, {"x", x}, {"y", y}});
}
ScriptEvent key(const char* name, bool down) {
    return line("key", {{"name", name}, {"down", down}});
}

// An engine with one stick centred at (200, 200), radius 100, that can be taken within 0..400 on
// both axes. The knob is a child of the stick's object, so its local position is its offset from
// there.
struct Pad {
    EngineCore e;
    Joystick* stick;
    Object* knob;
    Pad() {
        e.addSystem(std::make_unique<ScriptInput>(e));
        auto& o = e.createObject("Joystick");
        stick = &o.addComponent<Joystick>();
        stick->center = {200, 200};
        stick->radius = 100;
        stick->areaMin = {0, 0};
        stick->areaMax = {400, 400};
        knob = &e.createObject("Knob", &o);
        stick->knob = knob;
    }
    // One frame with these input lines.
    Vec2 frame(std::vector<ScriptEvent> lines = {}) {
        struct Feed : EngineSystem {
            std::vector<ScriptEvent> lines;
            void beginFrame(EngineCore& e) override {
                for (auto& l : lines) e.dispatchScriptEvent(l);
                lines.clear();
            }
        };
        // The feed is added on the first call and found again on later ones; adding one each time
        // would leave several in the engine.
        auto* feed = e.system<Feed>();
        if (!feed) feed = static_cast<Feed*>(&e.addSystem(std::make_unique<Feed>()));
        feed->lines = std::move(lines);
        e.frame(kFrame);
        return stick->value();
    }
};

TEST(Joystick, FingerTakesItInItsAreaAndKeepsItOutside) {
    Pad p;
    EXPECT_EQ(p.frame({touch(1, "began", 1000, 600)}), Vec2());  // outside the area: not taken
    // The finger is 50 right of the centre, and 50 / 100 gives 0.5. The knob moves by the value
    // times the radius, so by 50.
    EXPECT_EQ(p.frame({touch(2, "began", 250, 200)}), Vec2(0.5f, 0));
    EXPECT_EQ(p.stick->fingerId(), 2);
    EXPECT_EQ(p.knob->localPosition(), Vec3(50, 0, 0));
    // Slides far outside its area: still in control, at full deflection.
    Vec2 v = p.frame({touch(2, "moved", 200, 900)});
    // The finger is 700 above the centre, seven times the radius, so the value is cut to length 1
    // and the knob stops at 100.
    EXPECT_NEAR(v.x, 0, 1e-6f);
    EXPECT_NEAR(v.y, 1, 1e-6f);
    EXPECT_NEAR(p.knob->localPosition().y, 100, 1e-4f);
    // The first finger wandering in does not take it over.
    p.frame({touch(1, "moved", 100, 200)});
    EXPECT_EQ(p.stick->fingerId(), 2);
    EXPECT_EQ(p.frame({touch(2, "ended", 200, 900)}), Vec2());
    EXPECT_EQ(p.stick->fingerId(), -1);
    EXPECT_EQ(p.knob->localPosition(), Vec3(0, 0, 0));
    // A finger already down that enters the area is not a new one either: only a begin takes it.
    EXPECT_EQ(p.frame(), Vec2());
}

TEST(Joystick, KeysAndTheScriptedStick) {
    Pad p;
    // Arrow keys and letter keys work together, one giving x and the other y. A diagonal from keys
    // is not shortened to length 1.
    EXPECT_EQ(p.frame({key("left", true), key("w", true)}), Vec2(-1, 1));
    EXPECT_EQ(p.frame({key("left", false), key("right", true)}), Vec2(1, 1));
    EXPECT_EQ(p.frame({key("right", false), key("w", false)}), Vec2());
    EXPECT_EQ(p.frame({line("joystick", {0.3, -0.7})}), Vec2(0.3f, -0.7f));
    EXPECT_EQ(p.frame(), Vec2(0.3f, -0.7f));  // held until the next line
    // With the scripted stick back at zero, the key alone gives the value.
    EXPECT_EQ(p.frame({line("joystick", {0, 0}), key("d", true)}), Vec2(1, 0));
}

struct Counter : Component {
    int presses = 0;
    void bump() { ++presses; }
    // The binding names its operation by text, so "bump" has to be registered here under the name
    // that the tests put in UiBinding.
    static void reflect(TypeBuilder<Counter>& t) { t.op("bump", &Counter::bump); }
};
QF_REGISTER(Counter)

TEST(KeyBinding, KeyOrGamepadButtonPressesTheButton) {
    EngineCore e;
    e.addSystem(std::make_unique<ScriptInput>(e));
    auto& target = e.createObject("Target");
    auto& counter = target.addComponent<Counter>();
    auto& jump = e.createObject("JumpButton");
    auto& button = jump.addComponent<Button>();
    UiBinding b;
    b.target = target;
    b.component = "Counter";
    b.operation = "bump";
    button.onClick.push_back(b);
    // KeyBinding sits on the same object as the Button and sets off that button's onClick, which
    // here calls bump on the target.
    auto& binding = jump.addComponent<KeyBinding>();
    binding.key = "space";
    binding.button = "a";
    // The lines land at the start of the next frame, before its ticks.
    struct Queue : EngineSystem {
        std::vector<ScriptEvent> next;
        void beginFrame(EngineCore& e) override {
            for (auto& l : next) e.dispatchScriptEvent(l);
            next.clear();
        }
    };
    auto& q = static_cast<Queue&>(e.addSystem(std::make_unique<Queue>()));
    q.next = {key("space", true)};
    e.frame(kFrame);
    EXPECT_EQ(counter.presses, 1);
    e.frame(kFrame);  // held: no second press
    EXPECT_EQ(counter.presses, 1);
    // Letting go of the key and pressing the pad button in one frame still counts as a new press.
    // The script calls the button "gamepad a", the binding just "a".
    q.next = {key("space", false), key("gamepad a", true)};
    e.frame(kFrame);
    EXPECT_EQ(counter.presses, 2);
    // Escape is bound to neither field, so the count stays at 2.
    q.next = {key("gamepad a", false), key("escape", true)};
    e.frame(kFrame);
    EXPECT_EQ(counter.presses, 2);
}

}  // namespace

namespace {

// The shoulder buttons step through a row of slot buttons, skipping one that takes no press, wrapping.
TEST(KeyCycle, ShoulderButtonsStepThroughTheRow) {
    EngineCore e;
    e.addSystem(std::make_unique<ScriptInput>(e));
    auto& bar = e.createObject("Slots");
    auto& cycle = bar.addComponent<KeyCycle>();
    std::vector<Counter*> counters;
    std::vector<Button*> buttons;
    for (int i = 0; i < 4; ++i) {
        auto& slot = e.createObject("Slot" + std::to_string(i), &bar);
        counters.push_back(&slot.addComponent<Counter>());
        auto& b = slot.addComponent<Button>();
        UiBinding bind;
        bind.target = slot;
        bind.component = "Counter";
        bind.operation = "bump";
        b.onClick.push_back(bind);
        buttons.push_back(&b);
        cycle.buttons.push_back(slot);
    }
    buttons[2]->interactable = false;  // a slot whose arrows ran out
    struct Queue : EngineSystem {
        std::vector<ScriptEvent> next;
        void beginFrame(EngineCore& e) override {
            for (auto& l : next) e.dispatchScriptEvent(l);
            next.clear();
        }
    };
    auto& q = static_cast<Queue&>(e.addSystem(std::make_unique<Queue>()));
    std::string order;
    // Every step takes two frames, one with the key down and one with it up, so that the next step
    // with the same key is a fresh press. The index reached is added as one digit, which works
    // because the row has fewer than ten slots.
    auto step = [&](const char* name) {
        q.next = {key(name, true)};
        e.frame(kFrame);
        q.next = {key(name, false)};
        e.frame(kFrame);
        order += std::to_string(cycle.current);
    };
    for (const char* s : {"gamepad rightshoulder", "gamepad rightshoulder", "gamepad rightshoulder", "x",
                          "gamepad leftshoulder", "z"})
        step(s);
    EXPECT_EQ(order, "130103");  // on: 1, 3 (2 is out), 0 (wrapped), 1; back: 0, 3 (wrapped)
    EXPECT_EQ(counters[2]->presses, 0);
    // Arriving at a slot presses its button: slot 1 is reached by the first and the fourth step.
    EXPECT_EQ(counters[1]->presses, 2);
}

}  // namespace
