// The shield and slow motion: uses, cooldowns, pause, the shield's tag and looks, the time-scale climb.
#include <gtest/gtest.h>

#include "PlayerLevel.h"
#include "game/archery/bowScript.h"
#include "game/player/TimeManeger.h"
#include "game/player/shild.h"
#include "game/player/shildManeger.h"
#include "game/player/slowMotionTint.h"
#include "game/player/slowdownManege.h"
#include "platform/Render.h"

using playertest::PlayerLevel;

namespace {

// The overlay's button, uses label and cooldown image.
struct SkillHud {
    qf::Button* button;
    qf::Text* num;
    qf::Image* image;
};
// Builds three separate objects, named `name`, `name` + "Num" and `name` + "Fill". The pointers in
// the result don't own anything: the components belong to the engine in `l`, so a SkillHud must
// not outlive its level.
SkillHud addHud(PlayerLevel& l, const std::string& name) {
    auto& o = l.e.createObject(name);
    SkillHud h{&o.addComponent<qf::Button>(), &l.e.createObject(name + "Num").addComponent<qf::Text>(),
               &l.e.createObject(name + "Fill").addComponent<qf::Image>()};
    h.image->fillMethod = qf::FillMethod::Radial360;
    return h;
}

// The shield and its look are put on `tpl`, so they must be in place before `begin()`. Checks made
// after that go through `player()` and `livePart()`, not through `part`, which stays the
// template's own renderer.
struct ShieldLevel : PlayerLevel {
    game::shildManeger* sm = nullptr;
    SkillHud hud{};
    qf::SpriteRenderer* part = nullptr;

    explicit ShieldLevel(const std::string& name) : PlayerLevel(name) {
        auto& look = e.createObject("Look", tpl);
        part = &look.addComponent<qf::SpriteRenderer>();
        part->color = {0.3f, 0.6f, 0.9f, 0.5f};  // below 1 before: ends fully opaque
        auto& sh = tpl->addComponent<game::shild>();
        // The renderers the shield fades while it is on.
        sh.player = {part};
        hud = addHud(*this, "ShieldButton");
        sm = &e.createObject("Overlay").addComponent<game::shildManeger>();
        sm->shild1 = pm;
        sm->button = hud.button;
        sm->num = hud.num;
        sm->image = hud.image;
        sm->menu = menu;
    }
    qf::SpriteRenderer* livePart() { return player()->getComponentInChildren<qf::SpriteRenderer>(); }
    // Steps frames until the cooldown is full, giving up after 3600 frames, one minute at 60 per
    // second. Giving up is silent, so the caller's next expectation has to notice that the skill
    // never became ready.
    void waitReady() {
        for (int i = 0; i < 60 * 60 && sm->count < 1; ++i) e.frame(1.0 / 60);
        e.frame(1.0 / 60);  // the frame tick enables the button
    }
};

TEST(Shield, TwoUsesOnAFreshInstallThenTheButtonStaysDisabled) {
    ShieldLevel l("shield_uses");
    // Set before `begin()`, and kept at one second so that waiting for each use stays short.
    l.prefs->setInt("shildcooldown", 1);
    l.begin();
    EXPECT_EQ(l.hud.num->text, "2");
    EXPECT_EQ(l.sm->count, 0);  // a level begins cooling down
    EXPECT_FALSE(l.hud.button->interactable);
    l.sm->shildActive();  // during the cooldown: nothing
    // The fallback of -1 shows that the key is still unset: the refused call wrote nothing, and
    // the "2" on the label is only the default.
    EXPECT_EQ(l.prefs->getInt("shild001", -1), -1);

    for (const char* left : {"1", "0"}) {
        l.waitReady();
        EXPECT_TRUE(l.hud.button->interactable);
        l.sm->shildActive();
        EXPECT_EQ(l.hud.num->text, left);
        EXPECT_TRUE(l.player()->compareTag("invisible"));
        // Using the shield empties the cooldown at once, but the button is only switched off by
        // the next frame's tick.
        l.e.frame(1.0 / 60);
        EXPECT_FALSE(l.hud.button->interactable);
    }
    // With no uses left the cooldown still fills to 1, so the disabled button below can only come
    // from the empty counter. A direct call then has to leave the stored 0 alone and not go to -1.
    l.waitReady();
    l.run(3);
    EXPECT_EQ(l.sm->count, 1);
    EXPECT_FALSE(l.hud.button->interactable);
    l.sm->shildActive();
    EXPECT_EQ(l.prefs->getInt("shild001", -1), 0);
    EXPECT_EQ(l.hud.num->text, "0");
}

// With a time of 3, the run opened at 0 s ends at 3 s and the one opened at 1 s would end at 4 s.
// The check at 3.05 s already finds the tag and the opacity restored, although the second run has
// almost a second to go, and at 3.55 s nothing has made the player invisible again.
TEST(Shield, RunsForItsSavedTimeAndTheFirstEndRestoresThePlayer) {
    ShieldLevel l("shield_overlap");
    l.prefs->setInt("shildtime", 3);
    l.begin();
    game::shild* sh = l.pm->shild.get();
    ASSERT_NE(sh, nullptr);
    EXPECT_EQ(sh, l.player()->getComponent<game::shild>());
    EXPECT_EQ(sh->time, 3);

    sh->openShild();
    EXPECT_TRUE(l.player()->compareTag("invisible"));
    // Only the alpha is lowered; the blue set up in ShieldLevel must come through unchanged.
    EXPECT_FLOAT_EQ(l.livePart()->color.a, 0.2f);
    EXPECT_FLOAT_EQ(l.livePart()->color.b, 0.9f);
    l.run(1);
    sh->openShild();  // a second run while the first is on
    l.run(2.05);
    EXPECT_TRUE(l.player()->compareTag("Player"));  // the first one's end
    EXPECT_FLOAT_EQ(l.livePart()->color.a, 1);
    l.run(0.5);
    EXPECT_TRUE(l.player()->compareTag("Player"));
    l.pm->openShild();  // the player manager's relay opens it directly, spending nothing
    EXPECT_TRUE(l.player()->compareTag("invisible"));
    EXPECT_EQ(l.prefs->getInt("shild001", -1), -1);
}

// The number of steps the shared cooldown takes, counted by the overlay's changes.
int cooldownSteps(PlayerLevel& l, qf::Image& image, const float& count) {
    // `count` comes in by reference, so the loop sees the overlay's live value. One change per
    // frame is enough to count every step, because a tenth of a second spans six frames.
    int steps = 0;
    float last = image.fillAmount;
    for (int i = 0; i < 60 * 60 && count < 1; ++i) {
        l.e.frame(1.0 / 60);
        if (image.fillAmount != last) ++steps;
        last = image.fillAmount;
    }
    return steps;
}

TEST(Shield, CooldownCountsInTenthsOfASecond) {
    struct Case {
        // A step is a tenth of a second, so 20 s takes 200 and 1 s takes 10. For 5 s the expected
        // number is 51 and not 50: 0.1 has no exact float form, and fifty subtractions from 5
        // leave a tiny remainder above zero that needs one more step.
        int cooldown, steps;
    } cases[] = {{5, 51}, {20, 200}, {1, 10}};
    for (const Case& c : cases) {
        ShieldLevel l("shield_steps" + std::to_string(c.cooldown));
        l.prefs->setInt("shildcooldown", c.cooldown);
        l.begin();
        EXPECT_FLOAT_EQ(l.hud.image->fillAmount, float(c.cooldown));  // above 1 shows full
        EXPECT_EQ(cooldownSteps(l, *l.hud.image, l.sm->count), c.steps) << c.cooldown;
        // Rounding may carry the last step slightly below zero, so this is not a test for
        // equality.
        EXPECT_LE(l.hud.image->fillAmount, 0.0f);
    }
}

struct SlowLevel : PlayerLevel {
    game::TimeManeger* tm = nullptr;
    SkillHud hud{};
    explicit SlowLevel(const std::string& name) : PlayerLevel(name) {
        hud = addHud(*this, "SlowButton");
        tm = &e.createObject("Time").addComponent<game::TimeManeger>();
        tm->button = hud.button;
        tm->num = hud.num;
        tm->image = hud.image;
        tm->menu = menu;
        // TheBowReportsThePlayersDeath expects the player's bow to hold this same manager once the
        // level has begun.
        pm->timeManeger = tm;
    }
    void waitReady() {
        // The limit counts frames, not game time, so it also holds when this is called while time
        // is still slowed after a use.
        for (int i = 0; i < 60 * 60 && tm->count < 1; ++i) e.frame(1.0 / 60);
        e.frame(1.0 / 60);
    }
};

TEST(SlowMotion, PauseFreezesBothCooldownsAndTheClimb) {
    ShieldLevel l("pause_freeze");
    // A ShieldLevel with a second set of controls, so that both cooldowns run in one level under
    // one pause menu. The slow-motion manager gets only an image and the menu, as its button and
    // label play no part here.
    auto hud = addHud(l, "SlowButton");
    auto& tm = l.e.createObject("Time").addComponent<game::TimeManeger>();
    tm.image = hud.image;
    tm.menu = l.menu;
    l.begin();
    l.run(1);
    float shieldFill = l.hud.image->fillAmount, slowFill = hud.image->fillAmount;
    EXPECT_LT(slowFill, 1);
    l.menu->gamePause();
    l.run(3);
    // Compared exactly, since one step during the three paused seconds would already be a failure.
    EXPECT_EQ(l.hud.image->fillAmount, shieldFill);
    EXPECT_EQ(hud.image->fillAmount, slowFill);
    EXPECT_EQ(l.e.time().timeScale, 0);  // the climb waits for the resume
    l.menu->gameResume();
    l.run(0.5);
    EXPECT_LT(l.hud.image->fillAmount, shieldFill);
    EXPECT_LT(hud.image->fillAmount, slowFill);
}

TEST(SlowMotion, TimeClimbsBackLinearlyInRealTime) {
    struct Case {
        int length;           // "slowdowntime"
        double back, select;  // real seconds to 1 and to the end cue
    } cases[] = {{0, 4.75, 3.75}, {8, 7.6, 6.0}};
    // The scale rises by 1/length per real second. From 0.05 to 1 that is 0.95 * 5 = 4.75 s with
    // the default length of 5, and 0.95 * 8 = 7.6 s with 8. The end cue comes at a scale of 0.8:
    // 0.75 * 5 = 3.75 s and 0.75 * 8 = 6 s.
    for (const Case& c : cases) {
        SlowLevel l("slow_climb" + std::to_string(c.length));
        l.prefs->setInt("slowcooldown", 1);
        // A length of 0 leaves the key unset, so that case runs on the default.
        if (c.length) l.prefs->setInt("slowdowntime", c.length);
        l.begin();
        l.waitReady();
        EXPECT_TRUE(l.hud.button->interactable);
        l.tm->SlowDown();
        EXPECT_FLOAT_EQ(l.e.time().timeScale, 0.05f);
        EXPECT_FLOAT_EQ(l.e.time().fixedDeltaTime, 0.001f);
        EXPECT_EQ(l.hud.num->text, "1");
        EXPECT_TRUE(l.tm->endsound);
        int frames = 0, selectAt = -1, backAt = -1;
        while (frames < 60 * 20 && backAt < 0) {
            l.e.frame(1.0 / 60);
            ++frames;
            // `endsound` is true from the start of the slowdown and turns false at the cue, so the
            // first frame that finds it false marks the moment.
            if (selectAt < 0 && !l.tm->endsound) selectAt = frames;
            if (l.e.time().timeScale >= 1) backAt = frames;
        }
        // Allows one frame either way. A moment that was never reached stays at -1 and fails here
        // too.
        EXPECT_NEAR(backAt, c.back * 60, 1.01) << c.length;
        EXPECT_NEAR(selectAt, c.select * 60, 1.01) << c.length;
        l.run(2);
        EXPECT_FLOAT_EQ(l.e.time().fixedDeltaTime, 0.001f);  // the step stays short for the run
    }
}

TEST(SlowMotion, TwoUsesThenDisabledThroughEitherFront) {
    SlowLevel l("slow_uses");
    l.prefs->setInt("slowcooldown", 1);
    // A second way into the same manager, with its own label. Both fronts spend from the one
    // stored counter: the first use goes through this one, the second through the manager itself.
    auto& front = l.e.createObject("Front").addComponent<game::slowdownManege>();
    front.timeManeger = l.tm;
    front.num = &l.e.createObject("FrontNum").addComponent<qf::Text>();
    l.begin();
    EXPECT_EQ(front.num->text, "2");
    l.tm->SlowDown();  // cooling down: nothing
    EXPECT_EQ(l.prefs->getInt("slowdown", -1), -1);
    EXPECT_FLOAT_EQ(l.e.time().timeScale, 1);

    l.waitReady();
    front.activeSlowDown();
    EXPECT_EQ(front.num->text, "1");
    l.waitReady();
    l.tm->SlowDown();
    EXPECT_EQ(l.hud.num->text, "0");
    l.waitReady();
    l.run(1);
    EXPECT_EQ(l.tm->count, 1);
    EXPECT_FALSE(l.hud.button->interactable);
    front.activeSlowDown();
    EXPECT_EQ(l.prefs->getInt("slowdown", -1), 0);
}

// The button follows the stored uses however they change (the shop sells them) from one frame to the next.
TEST(SlowMotion, TheButtonFollowsUsesChangedElsewhere) {
    SlowLevel l("slow_uses_elsewhere");
    l.prefs->setInt("slowcooldown", 1);
    l.begin();
    // One wait is enough: no use is spent below, so the cooldown stays full and the button depends
    // on the stored number alone.
    l.waitReady();
    EXPECT_TRUE(l.hud.button->interactable);
    for (int uses : {0, 3, 0}) {
        l.prefs->setInt("slowdown", uses);
        l.e.frame(1.0 / 60);
        EXPECT_EQ(l.hud.button->interactable, uses > 0) << uses;
    }
    l.prefs->deleteKey("slowdown");  // back to a fresh install's two
    l.e.frame(1.0 / 60);
    EXPECT_TRUE(l.hud.button->interactable);
}

TEST(SlowMotion, TheTintShowsOnlyWhileSlowedNotPaused) {
    SlowLevel l("slow_tint");
    // No cooldown, so the skill is ready after a single frame.
    l.prefs->setInt("slowcooldown", 0);
    auto& tint = l.e.createObject("Tint").addComponent<game::slowMotionTint>();
    tint.image = &l.e.createObject("TintImage").addComponent<qf::Image>();
    tint.menu = l.menu;
    l.begin();
    l.e.frame(1.0 / 60);
    EXPECT_FALSE(tint.image->enabled());
    l.tm->SlowDown();
    l.e.frame(1.0 / 60);
    EXPECT_TRUE(tint.image->enabled());
    // One frame of the climb moves this alpha by about 0.001, ten times the tolerance, so the tint
    // has to follow the current scale and not the previous frame's.
    EXPECT_NEAR(tint.image->color.a, 0.3f * (1 - l.e.time().timeScale), 1e-4);
    // A pause sets the scale to 0, where the formula above would give the strongest tint, 0.3. The
    // tint therefore has to ask the menu as well as the time scale.
    l.menu->gamePause();
    l.e.frame(1.0 / 60);
    EXPECT_FALSE(tint.image->enabled());
    l.menu->gameResume();
    // A tenth of a second of climbing would add only 0.02 to the scale, so the full speed seen
    // here comes from the resume itself.
    l.run(0.1);
    EXPECT_FALSE(tint.image->enabled());  // the resume is back at full speed
}

TEST(SlowMotion, TheBowReportsThePlayersDeath) {
    SlowLevel l("slow_deed");
    l.tpl->addComponent<game::bowScript>().health = l.tpl->getComponent<game::health>();
    l.begin();
    EXPECT_EQ(l.pm->plybowScript->timeManeger.get(), l.tm);
    // Lets the bow tick with a living player first, so that the flag can't have been set by merely
    // starting.
    l.run(0.1);
    EXPECT_FALSE(l.tm->deed);
    l.killPlayer();
    l.run(0.1);
    EXPECT_TRUE(l.tm->deed);
}

}  // namespace
