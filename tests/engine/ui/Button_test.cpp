/*
 * Checks when a button counts as pressed and what a press runs. A shared fixture builds a canvas
 * with one button bound to a counter, and the tests feed it touches frame by frame, call press
 * directly, or send a scripted press event, then read the counter. Touches take effect when a
 * frame runs, so a press needs at least one frame with the finger down and another with it lifted.
 * Other tests cover what lies over or inside the button, and bindings that toggle objects or pass
 * arguments.
 */
#include <gtest/gtest.h>

#include "engine/core/InputScript.h"
#include "engine/render/RenderFixture.h"
#include "platform/Registry.h"
#include "platform/UI.h"

using namespace qf;
using qftest::RenderScene;

namespace {

// What a button's binding calls in these tests.
class PressCounter : public Component {
public:
    int presses = 0;
    int last = 0;
    void hit() { ++presses; }
    void hitWith(int n) {
        ++presses;
        last = n;
    }
    static void reflect(TypeBuilder<PressCounter>& t) {
        t.field("presses", &PressCounter::presses)
            .op("hit", &PressCounter::hit)
            .op("hitWith", &PressCounter::hitWith);
    }
};
QF_REGISTER(PressCounter)

struct ButtonScene : RenderScene {
    // Plain pointers to what the constructor creates in the engine, kept so that tests can reach
    // them without a lookup.
    Object* canvas;
    Button* button;
    PressCounter* counter;
    ButtonScene() {
        canvas = &engine.createObject("Canvas");
        canvas->addComponent<Canvas>();
        Object& b = engine.createObject("Play", canvas);
        auto& rt = b.addComponent<RectTransform>();
        rt.size = {200, 100};  // centred: x 860..1060, y 490..590 in layout pixels
        b.addComponent<Image>();
        button = &b.addComponent<Button>();
        counter = &engine.createObject("Manager").addComponent<PressCounter>();
        UiBinding bind;
        // A binding names its target object, the component type on it and the operation, using the
        // names given at registration and in reflect.
        bind.target = &counter->object();
        bind.component = "PressCounter";
        bind.operation = "hit";
        button->onClick.push_back(bind);
    }
    // Puts finger 1 in the given state and runs the one frame in which the UI handles it.
    void touch(TouchPhase phase, Vec2 at) {
        input.set(1, phase, at);
        frame();
    }
    void tap(Vec2 down, Vec2 up) {
        touch(TouchPhase::Began, down);
        touch(TouchPhase::Moved, up);
        touch(TouchPhase::Ended, up);
        // Removes the lifted finger and runs a frame without it, so a second tap in the same test
        // starts afresh.
        input.touches.clear();
        frame();
    }
};

}  // namespace

TEST(Button, ATapOnItRunsTheBindingOnce) {
    ButtonScene s;
    s.touch(TouchPhase::Began, {960, 540});
    EXPECT_TRUE(s.button->isHeld());
    s.touch(TouchPhase::Stationary, {960, 540});
    EXPECT_EQ(s.counter->presses, 0);  // not on the way down
    s.touch(TouchPhase::Ended, {960, 540});
    EXPECT_EQ(s.counter->presses, 1);
    EXPECT_FALSE(s.button->isHeld());
    s.input.touches.clear();
    // Further frames with no finger must not repeat the press.
    for (int i = 0; i < 5; ++i) s.frame();
    EXPECT_EQ(s.counter->presses, 1);
}

TEST(Button, PressedOnlyWhenTheFingerGoesDownAndComesUpOnIt) {
    struct Case {
        const char* what;
        Vec2 down, up;
        int presses;
    };
    // The button covers x 860..1060 and y 490..590, so the first case moves a long way yet stays
    // inside, while x 1200 and x 700 are outside.
    const Case cases[] = {
        {"down and up on it", {900, 500}, {1050, 580}, 1},
        {"down on it, up outside", {960, 540}, {1200, 540}, 0},
        {"down outside, up on it", {1200, 540}, {960, 540}, 0},
        {"beside it", {700, 540}, {700, 540}, 0},
    };
    for (const Case& c : cases) {
        ButtonScene s;
        s.tap(c.down, c.up);
        EXPECT_EQ(s.counter->presses, c.presses) << c.what;
    }
}

TEST(Button, NeverWhileNotInteractable) {
    ButtonScene s;
    s.button->interactable = false;
    s.tap({960, 540}, {960, 540});
    // A direct call obeys the flag too, not just touches.
    s.button->press();
    EXPECT_EQ(s.counter->presses, 0);
    // Made non-interactable while the finger is down: no press either.
    s.button->interactable = true;
    s.touch(TouchPhase::Began, {960, 540});
    s.button->interactable = false;
    s.touch(TouchPhase::Ended, {960, 540});
    EXPECT_EQ(s.counter->presses, 0);
    s.button->interactable = true;
    s.button->press();
    EXPECT_EQ(s.counter->presses, 1);
}

TEST(Button, AnImageOnTopTakesTheTouch) {
    ButtonScene s;
    // Created after the button on the same canvas, so it lies on top, and its size covers the
    // whole 1920 by 1080 layout.
    Object& cover = s.engine.createObject("Panel", s.canvas);
    cover.addComponent<RectTransform>().size = {1920, 1080};
    cover.addComponent<Image>();
    s.tap({960, 540}, {960, 540});
    EXPECT_EQ(s.counter->presses, 0);
    EXPECT_TRUE(s.ui->pointerOverUi({10, 10}));
    // With raycastTarget off the image lets touches through. The point (10, 10) then has nothing
    // under it, and the same tap reaches the button.
    cover.getComponent<Image>()->raycastTarget = false;
    EXPECT_FALSE(s.ui->pointerOverUi({10, 10}));
    s.tap({960, 540}, {960, 540});
    EXPECT_EQ(s.counter->presses, 1);
}

TEST(Button, AChildLabelPassesTheTouchToItsButton) {
    ButtonScene s;
    Object& icon = s.engine.createObject("Icon", &s.button->object());
    // Centred on its parent, the icon covers x 935..985 and y 515..565, so the tap lands on it and
    // not directly on the button.
    icon.addComponent<RectTransform>().size = {50, 50};
    icon.addComponent<Image>();
    s.tap({960, 540}, {960, 540});
    EXPECT_EQ(s.counter->presses, 1);
    EXPECT_FALSE(s.ui->fingerOnUi(1));  // lifted
}

TEST(Button, FingersOnTheUiAreKnownFromTheFrameTheyGoDown) {
    ButtonScene s;
    // Asked during the frame's ticks, before the UI has handled the touch.
    s.input.set(1, TouchPhase::Began, {960, 540});
    EXPECT_TRUE(s.ui->fingerOnUi(1));
    // This point is outside the button, and no other image is there to take the finger.
    s.input.set(2, TouchPhase::Began, {300, 300});
    EXPECT_FALSE(s.ui->fingerOnUi(2));
    // Began is set again and a frame run, so that the UI itself records where the finger started.
    // The move below is then judged by that start and not by the present position.
    s.input.set(1, TouchPhase::Began, {960, 540});
    s.frame();
    s.input.set(1, TouchPhase::Moved, {300, 300});  // slid off: it started on the UI
    EXPECT_TRUE(s.ui->fingerOnUi(1));
}

TEST(Button, PressLineTapsTheButtonOverTwoFrames) {
    ButtonScene s;
    ScriptEvent ev;
    ev.kind = "press";
    ev.data = "Play";
    s.frame();
    // Returns true when the event is handled. The dispatch only queues the tap: the next frame
    // puts the finger down and the one after lifts it, which is when the binding runs.
    EXPECT_TRUE(s.engine.dispatchScriptEvent(ev));
    s.frame();
    EXPECT_TRUE(s.button->isHeld());
    EXPECT_EQ(s.counter->presses, 0);
    s.frame();
    EXPECT_EQ(s.counter->presses, 1);
    EXPECT_FALSE(s.button->isHeld());
    // By path as well.
    ev.data = "Canvas/Play";
    s.engine.dispatchScriptEvent(ev);
    s.frame();
    s.frame();
    EXPECT_EQ(s.counter->presses, 2);
}

TEST(Button, PressLineNamingNoneOrSeveralIsAnError) {
    ButtonScene s;
    ScriptEvent ev;
    ev.kind = "press";
    ev.data = "Nope";
    try {
        s.engine.dispatchScriptEvent(ev);
        // Reached only if the dispatch did not throw, so a missing error fails the test.
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no active button"), std::string::npos) << e.what();
    }
    // A second button with the same name on the same canvas makes the bare name ambiguous. It has
    // no image, yet it still counts as an active button.
    Object& other = s.engine.createObject("Play", s.canvas);
    other.addComponent<RectTransform>();
    other.addComponent<Button>();
    ev.data = "Play";
    try {
        s.engine.dispatchScriptEvent(ev);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("2 active buttons"), std::string::npos) << e.what();
    }
    // The path still tells them apart.
    ev.data = "Canvas/Play[1]";
    EXPECT_TRUE(s.engine.dispatchScriptEvent(ev));
}

TEST(Button, BindingsShowHideToggleAndPassArguments) {
    ButtonScene s;
    Object& panel = s.engine.createObject("Panel");
    panel.setActive(false);
    UiBinding show;
    show.target = &panel;
    show.action = UiBinding::Action::Toggle;
    UiBinding call;
    call.target = &s.counter->object();
    call.component = "PressCounter";
    call.operation = "hitWith";
    // With hasArgs set, the operation receives these values, so hitWith gets 7.
    call.args = {Json(7)};
    call.hasArgs = true;
    // Replaces the fixture's own binding. One press runs both entries: the panel starts inactive,
    // so the first press shows it and the second hides it.
    s.button->onClick = {show, call};
    s.button->press();
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(s.counter->last, 7);
    s.button->press();
    EXPECT_FALSE(panel.activeSelf());
}
