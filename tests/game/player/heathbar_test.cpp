/*
 * Drives the health bar against a bare slider and text, both by direct calls and by the operation
 * names that scenes use. Setting the maximum also fills the bar and keeps decimals, while setting
 * the current health cuts the shown number to its whole part. The last test turns to a limb
 * component that jumps to its anchor's position when asked.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineCore.h"
#include "game/player/heathbar.h"
#include "game/player/ragDool.h"
#include "platform/Registry.h"
#include "platform/UI.h"

namespace {

// A bar wired to a slider and a text on child objects. The engine member owns them all, so the
// pointers are good as long as the Bar lives. The constructor steps one frame to get start-up over
// before a test sets values.
struct Bar {
    qf::EngineCore e;
    game::heathbar* bar = nullptr;
    qf::Slider* slider = nullptr;
    qf::Text* text = nullptr;
    Bar() {
        auto& o = e.createObject("Bar");
        bar = &o.addComponent<game::heathbar>();
        slider = &e.createObject("Slider", &o).addComponent<qf::Slider>();
        text = &e.createObject("Text", &o).addComponent<qf::Text>();
        bar->slider = slider;
        bar->text = text;
        e.frame(1.0 / 60);
    }
};

TEST(Heathbar, MaximumShowsItsShortestDecimalAndFillsTheSlider) {
    struct Case {
        float h;
        const char* shown;
    };
    for (const Case& c : {Case{100, "100"}, Case{37.5f, "37.5"}, Case{160, "160"}, Case{0.1f, "0.1"}}) {
        // A new bar for each case keeps the previous maximum from influencing the next value.
        Bar b;
        b.bar->setMaxHealth(c.h);
        EXPECT_FLOAT_EQ(b.slider->maxValue, c.h);
        EXPECT_FLOAT_EQ(b.slider->value, c.h);
        EXPECT_EQ(b.text->text, c.shown);
    }
}

TEST(Heathbar, HealthShowsTheWholePartTruncated) {
    Bar b;
    b.bar->setMaxHealth(100);
    struct Case {
        float h;
        const char* shown;
    };
    for (const Case& c :
         {Case{37.9f, "37"}, Case{99.99f, "99"}, Case{0.5f, "0"}, Case{-0.5f, "0"}, Case{40, "40"}}) {
        b.bar->setHealth(c.h);
        // Only -0.5 is changed by the max: the slider stops at 0, and the text must read "0"
        // rather than "-0".
        EXPECT_FLOAT_EQ(b.slider->value, std::max(0.0f, c.h)) << c.h;
        EXPECT_EQ(b.text->text, c.shown) << c.h;
    }
}

TEST(Heathbar, ScenesBindItByName) {
    Bar b;
    EXPECT_EQ(qf::sendOperation(b.bar->object(), "heathbar", "setMaxHealth", {250}), 1);
    EXPECT_EQ(qf::sendOperation(b.bar->object(), "heathbar", "setHealth", {12.75}), 1);
    EXPECT_EQ(b.text->text, "12");
    EXPECT_FLOAT_EQ(b.slider->maxValue, 250);
}

TEST(Heathbar, MissingPartsAreSkipped) {
    qf::EngineCore e;
    // Neither slider nor text is assigned, so both setters have to pass over null references.
    auto& bar = e.createObject("Bar").addComponent<game::heathbar>();
    e.frame(1.0 / 60);
    bar.setMaxHealth(10);
    bar.setHealth(5);
    EXPECT_FALSE(e.log().contains(qf::LogLevel::Error, ""));
}

TEST(RagDool, SnapsToItsAnchorAndIgnoresTheRotations) {
    qf::EngineCore e;
    auto& anchor = e.createObject("Anchor");
    anchor.setPosition({3, -2});
    auto& limb = e.createObject("Limb");
    limb.setRotation(15);
    auto& rd = limb.addComponent<game::ragDool>();
    e.frame(1.0 / 60);
    // With pareent still null the call must leave the limb at the origin.
    rd.ActiveRagdoll(40, -40);  // nothing set yet: no anchor, no move
    EXPECT_EQ(limb.position(), qf::Vec3{});
    rd.pareent = &anchor;
    EXPECT_EQ(qf::sendOperation(limb, "ragDool", "ActiveRagdoll", {40, -40}), 1);
    EXPECT_EQ(limb.position(), (qf::Vec3{3, -2}));
    // The arguments 40 and -40 have no effect; the limb keeps the 15 degrees it was given.
    EXPECT_FLOAT_EQ(limb.rotation(), 15);
}

}  // namespace
