#include <gtest/gtest.h>

#include "engine/render/RenderFixture.h"
#include "engine/sdl/SpriteTextures.h"
#include "engine/sdl/TextCache.h"
#include "platform/UI.h"

using namespace qf;
using qftest::RenderScene;

namespace {

Object& element(RenderScene& s, Object& parent, const char* name, Vec2 at, Vec2 size) {
    Object& o = s.engine.createObject(name, &parent);
    o.setLocalPosition({at.x, at.y, 0});
    o.addComponent<RectTransform>().size = size;
    return o;
}

}  // namespace

TEST(CoveredUi, WhatLiesWhollyUnderALaterOpaqueImageIsNotMade) {
    // A 1000 x 1000 "card" (white, opaque but for a 100-pixel transparent margin with round corners) over
    // a red-and-blue element and a label. Target pixels: the card spans 460..1460 x 40..1040.
    struct Case {
        const char* what;
        Vec2 at, size;  // the element under the card, canvas units from the centre
        float cardAlpha;
        const char* label;
        bool made;      // its art and label are made (it may show)
        bool redShows;  // its red half shows through the card's margin at target x 480
    };
    const Case cases[] = {
        {"wholly inside the opaque part", {0, 0}, {400, 200}, 1, "under", false, false},
        {"a label wider than its element, still inside",
         {0, 0},
         {400, 200},
         1,
         "a label wider than its box",
         false,
         false},
        {"reaching into the transparent margin", {-360, 0}, {400, 200}, 1, "under", true, true},
        {"a label reaching into the margin",
         {0, 0},
         {400, 200},
         1,
         "a label so long that it runs on past the card",
         true,
         false},
        {"the card not quite opaque", {0, 0}, {400, 200}, 0.99f, "under", true, false},
    };
    for (const Case& c : cases) {
        RenderScene s;
        Object& canvas = s.engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        Object& under = element(s, canvas, "Under", c.at, c.size);
        under.addComponent<Image>().sprite = "halves";
        auto& label = under.addComponent<Text>();
        label.text = c.label;
        label.fontSize = 40;
        Object& card = element(s, canvas, "Card", {0, 0}, {1000, 1000});
        auto& img = card.addComponent<Image>();
        img.sprite = "card";
        img.color.a = c.cardAlpha;
        SDL_Surface* shot = s.draw();
        // The card's art is made either way; the element's only when it may show.
        EXPECT_EQ(s.render->textures()->textureCount(), c.made ? 2u : 1u) << c.what;
        EXPECT_EQ(s.render->text()->size(), c.made ? 1u : 0u) << c.what;
        // What shows is the same as drawing everything: white over the covered part, red through the margin.
        EXPECT_TRUE(qftest::isWhite(qftest::pixelAt(shot, 960, 540))) << c.what;
        EXPECT_EQ(qftest::isRed(qftest::pixelAt(shot, 480, 540)), c.redShows) << c.what;
    }
}

TEST(CoveredUi, AnImageOverTheCardAndTheCardItselfAreDrawn) {
    RenderScene s;
    Object& canvas = s.engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    element(s, canvas, "Card", {0, 0}, {1000, 1000}).addComponent<Image>().sprite = "card";
    element(s, canvas, "Over", {0, 0}, {400, 200}).addComponent<Image>().sprite = "halves";
    SDL_Surface* shot = s.draw();
    EXPECT_EQ(s.render->textures()->textureCount(), 2u);
    EXPECT_TRUE(qftest::isRed(qftest::pixelAt(shot, 860, 540)));
    EXPECT_TRUE(qftest::isBlue(qftest::pixelAt(shot, 1060, 540)));
    EXPECT_TRUE(qftest::isWhite(qftest::pixelAt(shot, 640, 220)));
}

TEST(SpriteTextures, OpaqueInteriorLiesInsideTheOpaqueArt) {
    RenderScene s;
    s.draw();
    SpriteTextures& t = *s.render->textures();
    // card.svg: opaque over 4..36 of 40 with corners of radius 6; "halves" is opaque throughout.
    struct Case {
        const char* sprite;
        int w, h;
        float lo, hi;  // the interior must lie within [lo, hi] and reach at least [lo + slack, hi - slack]
    } cases[] = {
        {"card", 1000, 1000, 0.1f, 0.9f}, {"card", 1000, 250, 0.1f, 0.9f}, {"halves", 400, 200, 0, 1}};
    for (const Case& c : cases) {
        SpriteTextures::Interior in = t.opaqueInterior(*s.render->sprite(c.sprite), c.w, c.h);
        EXPECT_GE(in.x0, c.lo) << c.sprite << c.h;
        EXPECT_GE(in.y0, c.lo) << c.sprite << c.h;
        EXPECT_LE(in.x1, c.hi) << c.sprite << c.h;
        EXPECT_LE(in.y1, c.hi) << c.sprite << c.h;
        // Most of it, not a sliver.
        EXPECT_GT((in.x1 - in.x0) * (in.y1 - in.y0), 0.5f * (c.hi - c.lo) * (c.hi - c.lo)) << c.sprite << c.h;
    }
}
