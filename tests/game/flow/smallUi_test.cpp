// Stacked panels, the show/hide toggle and floating texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowLevel.h"
#include "game/flow/mainMenu.h"
#include "game/flow/panelActivate.h"
#include "game/flow/shotHint.h"
#include "game/flow/toggleImage.h"
#include "game/flow/txtAnimation.h"
#include "game/player/health.h"

namespace {

// Joins the children's names in sibling order with no separator, so one-letter names keep the
// result unambiguous. The last letter is the panel that came to the front.
std::string order(const qf::Object& parent) {
    std::string s;
    for (size_t i = 0; i < parent.childCount(); ++i) s += parent.child(i)->name();
    return s;
}

TEST(SmallUi, PanelsComeToTheFrontInTurnWithAClickEach) {
    flowtest::resetSingletons();
    qf::EngineCore e;
    // The cue list is set before the manager wakes, as content does.
    auto& audio = e.createObject("Audio");
    audio.setActive(false);
    game::sound click;
    click.name = "click";
    click.clip = "click.wav";
    audio.addComponent<game::audioManage>().sounds.push_back(click);
    audio.setActive(true);
    qf::Object& stack = e.createObject("Stack");
    // The tabs object stands outside the stack, so the stack's children are the three panels and
    // nothing else shows up in the order string.
    auto& pa = e.createObject("Tabs").addComponent<game::panelActivate>();
    for (const char* n : {"A", "B", "C"}) pa.panels.push_back(&e.createObject(n, &stack));
    e.frame(1.0 / 60);

    struct Step {
        int n;
        const char* after;
    };
    // The steps build on each other. From ABC, 0 moves A to the end (BCA), then 1 moves B there
    // (CAB). Choosing 1 again changes nothing because B is already last, and 7 and -1 match no
    // panel, so the order stays.
    for (Step s : {Step{0, "BCA"}, Step{1, "CAB"}, Step{1, "CAB"}, Step{7, "CAB"}, Step{-1, "CAB"}}) {
        pa.activate(s.n);
        EXPECT_EQ(order(stack), s.after) << s.n;
    }
    int clicks = 0;
    for (auto& c : e.diagnostics().cues) clicks += c.name == "click";
    EXPECT_EQ(clicks, 5);  // out-of-range tabs click too
}

TEST(SmallUi, ToggleShowsAndHides) {
    qf::EngineCore e;
    auto& t = e.createObject("Button").addComponent<game::toggleImage>();
    t.image = &e.createObject("Image");
    // The image starts out active, so the first call hides it and the second brings it back.
    t.toggle();
    EXPECT_FALSE(t.image->activeSelf());
    t.toggle();
    EXPECT_TRUE(t.image->activeSelf());
}

// An engine with one floating text. With check on, the text removes its own object once faded, so
// o and label may be used only while it is still alive; a test that runs past that point must hold
// a Ref instead.
struct Floater {
    qf::EngineCore e;
    qf::Object* o;
    qf::Text* label;
    Floater(qf::Color c, bool red, bool check = true) {
        o = &e.createObject("Float");
        label = &o->addComponent<qf::Text>();
        label->color = c;
        label->fontSize = 40;
        auto& t = o->addComponent<game::txtAnimation>();
        t.txtred = red;
        t.check = check;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(1.0 / 60);
    }
};

// Alpha falls by 1.5 a second, so 0.5 lasts 20 frames. After 19 the text is still there, with
// alpha 0.025 and a height of 0.95; the two further frames take it past zero with one to spare for
// rounding.
TEST(SmallUi, AFloatingTextAtHalfAlphaIsGoneAfterAThirdOfASecond) {
    Floater f({1, 1, 1, 0.5f}, false);
    qf::Ref<qf::Object> h = f.o;
    f.frames(19);
    ASSERT_TRUE(h);
    EXPECT_NEAR(f.o->position().y, 3.0f * 19 / 60, 1e-4f);
    EXPECT_NEAR(f.label->color.a, 0.5f - 1.5f * 19 / 60, 1e-4f);
    f.frames(2);
    EXPECT_FALSE(h);
}

TEST(SmallUi, ARedFloatingTextKeepsItsGreenAndBlue) {
    Floater f({0.2f, 0.6f, 0.8f, 1}, true);
    f.frames(3);
    EXPECT_EQ(f.label->color.r, 255);
    EXPECT_EQ(f.label->color.g, 0.6f);
    EXPECT_EQ(f.label->color.b, 0.8f);
    EXPECT_EQ(f.label->fontSize, 7);
}

// The 120 frames are three times what a fading text of full alpha would last (1 / 1.5 s, or 40
// frames), so an unchanged height and alpha show that neither movement nor fading ran.
TEST(SmallUi, AFloatingTextWithoutCheckStays) {
    Floater f({1, 1, 1, 1}, false, false);
    f.frames(120);
    EXPECT_EQ(f.o->position().y, 0);
    EXPECT_EQ(f.label->color.a, 1);
}

TEST(SmallUi, FloatingTextsFreezeInPause) {
    Floater f({1, 1, 1, 1}, false);
    // Six frames lift the text to about 0.3 and leave its alpha near 0.85, so the pause catches it
    // in mid-flight. Without the pause, the next 60 frames would outlast its fade and o would no
    // longer be valid.
    f.frames(6);
    float y = f.o->position().y;
    f.e.setTimeScale(0);
    f.frames(60);
    EXPECT_EQ(f.o->position().y, y);
    f.e.setTimeScale(1);
}

TEST(SmallUi, TheShotHintStaysUntilATargetIsStruck) {
    flowtest::resetSingletons();
    qf::EngineCore e;
    std::vector<game::health*> targets;
    for (const char* n : {"Dummy1", "Dummy2"}) {
        auto& h = e.createObject(n).addComponent<game::health>();
        h.maxHealthAmount = 300;
        targets.push_back(&h);
    }
    auto& hint = e.createObject("Hint");
    auto& sh = e.createObject("Teacher").addComponent<game::shotHint>();
    sh.hint = &hint;
    for (auto* t : targets) sh.targets.push_back(t);
    // Half a second without a hit shows that time alone does not hide the hint.
    for (int i = 0; i < 30; ++i) e.frame(1.0 / 60);
    EXPECT_TRUE(hint.activeSelf());
    // Striking the second target while the first is untouched shows that one hit on either is
    // enough. The hint reacts in the next frame, not within the call.
    targets[1]->reduceHealth(60);
    e.frame(1.0 / 60);
    EXPECT_FALSE(hint.activeSelf());
    hint.setActive(true);  // gone for good: it does not hide again and again
    e.frame(1.0 / 60);
    EXPECT_TRUE(hint.activeSelf());
}

TEST(SmallUi, TheShotHintStepsAsideWhileAPanelIsUp) {
    flowtest::resetSingletons();
    qf::EngineCore e;
    auto& target = e.createObject("Dummy").addComponent<game::health>();
    target.maxHealthAmount = 300;
    auto& hint = e.createObject("Hint");
    auto& panel = e.createObject("EndPanel");
    panel.setActive(false);
    auto& menu = e.createObject("Game").addComponent<game::mainMenu>();
    menu.endpanel = &panel;
    auto& sh = e.createObject("Teacher").addComponent<game::shotHint>();
    sh.hint = &hint;
    sh.targets.push_back(&target);
    sh.menu = &menu;
    struct Step {
        bool pause, endPanel, shown;
    } steps[] = {{false, false, true},
                 {true, false, false},
                 {false, false, true},
                 {false, true, false},
                 {false, false, true}};
    // All steps run on the same objects, and each hiding state is followed by a clear one, so the
    // hint must also come back after the pause and after the end panel.
    for (const Step& s : steps) {
        menu.isPause = s.pause;
        panel.setActive(s.endPanel);
        e.frame(1.0 / 60);
        EXPECT_EQ(hint.activeSelf(), s.shown) << s.pause << s.endPanel;
    }
    // Once struck the hint is gone, panel or not.
    target.reduceHealth(60);
    // The last step left the game unpaused and the panel down, so only the strike can account for
    // the hint being hidden now.
    e.frame(1.0 / 60);
    EXPECT_FALSE(hint.activeSelf());
}

}  // namespace
