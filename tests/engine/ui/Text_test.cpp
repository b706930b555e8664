#include <gtest/gtest.h>

#include "engine/render/RenderFixture.h"
#include "engine/sdl/TextCache.h"
#include "platform/UI.h"

using namespace qf;
using qftest::RenderScene;

namespace {

// The leftmost and rightmost target columns holding red pixels in the middle band.
std::pair<int, int> redColumns(SDL_Surface* s) {
    int lo = 1920, hi = -1;
    for (int y = 440; y < 640; ++y)
        for (int x = 0; x < 1920; ++x)
            if (qftest::isRed(qftest::pixelAt(s, x, y))) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

Text& label(RenderScene& s, TextAlignment a) {
    Object& canvas = s.engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    Object& o = s.engine.createObject("Label", &canvas);
    o.addComponent<RectTransform>().size = {800, 200};  // x 560..1360
    auto& t = o.addComponent<Text>();
    t.text = "x 3";
    t.fontSize = 80;
    t.color = {1, 0, 0, 1};
    t.alignment = a;
    return t;
}

}  // namespace

TEST(Text, DrawsInItsColourWhereItsAlignmentSays) {
    struct Case {
        TextAlignment a;
        int left, right;  // where the ink must start or end (-1: not checked)
    };
    const Case cases[] = {{TextAlignment::MiddleLeft, 560, -1}, {TextAlignment::MiddleRight, -1, 1360}};
    for (const Case& c : cases) {
        RenderScene s;
        label(s, c.a);
        auto [lo, hi] = redColumns(s.draw());
        ASSERT_LT(lo, hi) << "no text drawn";
        if (c.left >= 0) {
            EXPECT_NEAR(lo, c.left, 12);
        }
        if (c.right >= 0) {
            EXPECT_NEAR(hi, c.right, 12);
        }
        EXPECT_LT(hi - lo, 200);  // three glyphs at 80 pixels
    }
    RenderScene s;
    auto& t = label(s, TextAlignment::MiddleCenter);
    auto [lo, hi] = redColumns(s.draw());
    EXPECT_NEAR((lo + hi) / 2, 960, 12);
    // A bigger font draws wider; a disabled label draws nothing.
    t.fontSize = 160;
    auto [lo2, hi2] = redColumns(s.draw());
    EXPECT_GT(hi2 - lo2, 1.6 * (hi - lo));
    t.setEnabled(false);
    EXPECT_EQ(redColumns(s.draw()).second, -1);
}

TEST(Text, RedAboveOneSaturatesAndAlphaFadesTheLabel) {
    RenderScene s;
    auto& t = label(s, TextAlignment::MiddleCenter);
    auto brightestRed = [&] {
        SDL_Surface* shot = s.draw();
        int best = 0;
        for (int y = 440; y < 640; y += 2)
            for (int x = 560; x < 1360; x += 2) {
                SDL_Color c = qftest::pixelAt(shot, x, y);
                if (c.g < 100) best = std::max(best, int(c.r));
            }
        return best;
    };
    SDL_Color bg = qftest::pixelAt(s.draw(), 10, 10);
    // A floating text turned red by a red channel of 255 draws plain red, not a wrapped colour.
    t.color = {255, 0, 0, 1};
    EXPECT_GT(brightestRed(), 240);
    // Half faded it lies halfway between red and what is behind it; fully faded it is gone.
    t.color.a = 0.5f;
    EXPECT_NEAR(brightestRed(), (255 + bg.r) / 2, 20);
    t.color.a = 0;
    EXPECT_LE(brightestRed(), bg.r + 2);
}

TEST(Text, TexturesAreCachedAndOldOnesDropped) {
    RenderScene s;
    auto& t = label(s, TextAlignment::MiddleCenter);
    s.draw();
    s.draw();
    EXPECT_EQ(s.render->text()->size(), 1u);
    t.color.a = 0.5f;  // a fade reuses the texture
    s.draw();
    EXPECT_EQ(s.render->text()->size(), 1u);
    t.color = {0, 1, 0, 0.5f};  // a new colour is rendered in it
    s.draw();
    EXPECT_EQ(s.render->text()->size(), 2u);
    for (int i = 0; i < 400; ++i) {
        t.text = std::to_string(i);
        s.draw();
    }
    EXPECT_LE(s.render->text()->size(), 122u);
}

TEST(Text, TextsAskedBeforeThereIsARendererAreRenderedAheadOnAnotherThread) {
    RenderScene s;
    TextCache cache(nullptr, QF_FONT_FILE, s.engine.log());
    EXPECT_EQ(cache.get("Play", 40, true, 1), nullptr);
    EXPECT_EQ(cache.get("Quit", 40, false, 0), nullptr);
    EXPECT_EQ(cache.get("Never drawn", 40, false, 0), nullptr);
    EXPECT_EQ(cache.size(), 0u);
    cache.startRendering();
    cache.finishRendering();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    cache.setRenderer(r);
    TextCache now(r, QF_FONT_FILE, s.engine.log());
    for (auto [text, bold] : {std::pair{"Play", true}, std::pair{"Quit", false}}) {
        const TextCache::Entry* a = cache.get(text, 40, bold, bold ? 1 : 0);
        const TextCache::Entry* b = now.get(text, 40, bold, bold ? 1 : 0);
        ASSERT_TRUE(a && b) << text;
        EXPECT_EQ(a->width, b->width) << text;
        EXPECT_EQ(a->height, b->height) << text;
    }
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.aheadCount(), 1u);  // the one no frame drew waits, until dropped
    cache.dropUnused();
    EXPECT_EQ(cache.aheadCount(), 0u);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}
