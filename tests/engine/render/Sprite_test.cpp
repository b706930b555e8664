#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/RenderFixture.h"
#include "engine/sdl/BackgroundComposite.h"
#include "engine/sdl/SpriteTextures.h"
#include "platform/Camera.h"
#include "platform/Render.h"

using namespace qf;
using qftest::RenderScene;

namespace {

void expectNear(Vec3 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
}

}  // namespace

TEST(SpriteRenderer, TextureSizeAndPixelsPerUnitComeFromTheManifest) {
    RenderScene s;
    auto& o = s.engine.createObject("Box");
    auto& r = o.addComponent<SpriteRenderer>();
    r.sprite = "halves";
    EXPECT_EQ(r.spriteTextureSize(), (Vec2{40, 20}));
    EXPECT_FLOAT_EQ(r.pixelsPerUnit(), 10);
    // The 40 x 20 image at 10 pixels per unit is 4 x 2 units, its pivot a quarter in from the left.
    o.setPosition({1, 2, 0});
    Bounds b = r.bounds();
    expectNear(b.min(), {0, 1}, "min");
    expectNear(b.max(), {4, 3}, "max");
    EXPECT_NEAR(b.size().x, 4, 1e-4);
}

TEST(SpriteRenderer, ASpriteSwappedByNameAtRunTimeTakesItsNewSize) {
    RenderScene s;
    auto& o = s.engine.createObject("Part");
    auto& r = o.addComponent<SpriteRenderer>();
    r.sprite = "halves";
    EXPECT_NEAR(r.bounds().size().x, 4, 1e-4);
    EXPECT_FALSE(qftest::isWhite(qftest::pixelAt(s.draw(), 960, 540)));
    // A skin swap: the 16 x 16 image at 16 pixels per unit is one unit square.
    r.setSprite("white");
    EXPECT_EQ(r.spriteTextureSize(), (Vec2{16, 16}));
    EXPECT_FLOAT_EQ(r.pixelsPerUnit(), 16);
    EXPECT_NEAR(r.bounds().size().x, 1, 1e-4);
    EXPECT_NEAR(r.bounds().size().y, 1, 1e-4);
    EXPECT_TRUE(qftest::isWhite(qftest::pixelAt(s.draw(), 960, 540)));
    r.setSprite("halves");
    EXPECT_EQ(r.spriteTextureSize(), (Vec2{40, 20}));
}

TEST(SpriteRenderer, UnknownSpriteIsLoggedAndHasNoSize) {
    RenderScene s;
    auto& r = s.engine.createObject("X").addComponent<SpriteRenderer>();
    r.sprite = "no/such";
    EXPECT_EQ(r.spriteTextureSize(), (Vec2{0, 0}));
    EXPECT_TRUE(s.engine.log().contains(LogLevel::Error, "unknown sprite \"no/such\""));
}

TEST(SpriteRenderer, WorksWithoutAnInstalledLibrary) {
    EngineCore e(EngineConfig{qftest::renderDataDir(), 0, true});
    auto& r = e.createObject("Box").addComponent<SpriteRenderer>();
    r.sprite = "halves";
    EXPECT_EQ(r.spriteTextureSize(), (Vec2{40, 20}));
}

TEST(SpriteRenderer, BoundsFollowScaleFlipsRotationAndParents) {
    struct Case {
        const char* what;
        Vec3 scale;
        float rotation;
        bool flipX;
        bool mirroredParent;
        Vec2 min, max;
    };
    const Case cases[] = {
        {"plain", {1, 1, 1}, 0, false, false, {-1, -1}, {3, 1}},
        {"negative x scale", {-1, 1, 1}, 0, false, false, {-3, -1}, {1, 1}},
        {"flipX", {1, 1, 1}, 0, true, false, {-3, -1}, {1, 1}},
        {"flipX and negative scale", {-1, 1, 1}, 0, true, false, {-1, -1}, {3, 1}},
        {"stretched and upside down", {1, -2, 1}, 0, false, false, {-1, -2}, {3, 2}},
        {"turned 90 degrees", {1, 1, 1}, 90, false, false, {-1, -1}, {1, 3}},
        {"under a mirrored parent at x 5", {1, 1, 1}, 0, false, true, {1, -1}, {5, 1}},
    };
    for (const Case& c : cases) {
        RenderScene s;
        Object* parent = nullptr;
        if (c.mirroredParent) {
            parent = &s.engine.createObject("Parent");
            parent->setLocalPosition({5, 0, 0});
            parent->setLocalScale({-1, 1, 1});
        }
        auto& o = s.engine.createObject("Box", parent);
        if (parent) o.setLocalPosition({1, 0, 0});
        o.setLocalScale(c.scale);
        o.setLocalRotation(c.rotation);
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = "halves";
        r.flipX = c.flipX;
        Bounds b = r.bounds();
        expectNear(b.min(), c.min, c.what);
        expectNear(b.max(), c.max, c.what);
    }
}

TEST(SpriteRenderer, TiledSpriteCoversItsSize) {
    RenderScene s;
    auto& o = s.engine.createObject("Strip");
    auto& r = o.addComponent<SpriteRenderer>();
    r.sprite = "white";
    r.drawMode = SpriteDrawMode::Tiled;
    r.size = {3.5f, 1};
    expectNear(r.bounds().min(), {-1.75f, -0.5f}, "min");
    expectNear(r.bounds().max(), {1.75f, 0.5f}, "max");
    // The texture size stays the image's: parallax layers wrap by one image.
    EXPECT_EQ(r.spriteTextureSize(), (Vec2{16, 16}));
    SDL_Surface* img = s.draw();
    // 108 pixels per unit around the centre (960, 540): covered out to 1.75 units, not beyond.
    EXPECT_TRUE(qftest::isWhite(qftest::pixelAt(img, 960 - 180, 540)));
    EXPECT_TRUE(qftest::isWhite(qftest::pixelAt(img, 960 + 180, 540)));
    EXPECT_FALSE(qftest::isWhite(qftest::pixelAt(img, 960 + 200, 540)));
}

TEST(SpriteRenderer, TiledSpriteHasNoSeamsBetweenTiles) {
    // Tiles a fraction of a pixel wide must still meet: no column inside the strip may show the background.
    struct Case {
        float scale, x;  // tile width 108 * scale pixels; strip centre in world units
    };
    const Case cases[] = {{1, 0}, {0.90909f, 0.37f}, {1.013f, -0.25f}, {0.77f, 0.1f}, {0.5437f, 2.3f}};
    for (const Case& c : cases) {
        RenderScene s;
        auto& o = s.engine.createObject("Dirt");
        o.setPosition({c.x, 0, 0});
        o.setLocalScale({c.scale, 1, 1});
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = "white";
        r.drawMode = SpriteDrawMode::Tiled;
        r.size = {14, 2};
        SDL_Surface* img = s.draw();
        // 108 pixels per unit around the centre (960, 540); a pixel of margin for the edges' rounding.
        int left = int(std::ceil(960 + (c.x - 7 * c.scale) * 108)) + 1;
        int right = int(std::floor(960 + (c.x + 7 * c.scale) * 108)) - 1;
        int badColumns = 0, firstBad = -1;
        for (int x = left; x < right; ++x) {
            int off = qftest::countPixels(img, x, 540 - 100, x + 1, 540 + 100,
                                          [](SDL_Color p) { return p.r < 250 || p.g < 250 || p.b < 250; });
            if (off == 0) continue;
            if (firstBad < 0) firstBad = x;
            ++badColumns;
        }
        EXPECT_EQ(badColumns, 0) << "scale " << c.scale << " at " << c.x << ": first at column " << firstBad;
    }
}

TEST(SpriteRenderer, DrawsMirroredByNegativeScale) {
    // The image is red on its left half and blue on its right; mirrored, the blue half lies left.
    struct Case {
        float scaleX;
        bool flipX;
        float worldX;
        bool red, blue;
    };
    const Case cases[] = {
        {1, false, 0, true, false},  {1, false, 2, false, true},   {1, false, -2, false, false},
        {-1, false, 0, true, false}, {-1, false, -2, false, true}, {-1, false, 2, false, false},
        {1, true, -2, false, true},
    };
    for (const Case& c : cases) {
        RenderScene s;
        auto& o = s.engine.createObject("Box");
        o.setLocalScale({c.scaleX, 1, 1});
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = "halves";
        r.flipX = c.flipX;
        SDL_Surface* img = s.draw();
        SDL_Color px = qftest::pixelAt(img, int(960 + c.worldX * 108), 540);
        EXPECT_EQ(qftest::isRed(px), c.red)
            << "scale " << c.scaleX << " flip " << c.flipX << " at " << c.worldX;
        EXPECT_EQ(qftest::isBlue(px), c.blue)
            << "scale " << c.scaleX << " flip " << c.flipX << " at " << c.worldX;
    }
}

TEST(SpriteRenderer, SortingLayerThenOrderThenSceneOrder) {
    struct Case {
        int layerA, orderA, layerB, orderB;
        bool aOnTop;
    };
    const Case cases[] = {
        {0, 0, 0, 0, false},  // same keys: the later object draws on top
        {0, 1, 0, 0, true},
        {SortingLayer::kForeground, -5, 0, 10, true},
        {SortingLayer::kBackground, 10, 0, 0, false},
    };
    for (const Case& c : cases) {
        RenderScene s;
        auto& a = s.engine.createObject("A").addComponent<SpriteRenderer>();
        a.sprite = "white";
        a.color = {1, 0, 0, 1};
        a.sortingLayer = c.layerA;
        a.sortingOrder = c.orderA;
        auto& b = s.engine.createObject("B").addComponent<SpriteRenderer>();
        b.sprite = "white";
        b.color = {0, 0, 1, 1};
        b.sortingLayer = c.layerB;
        b.sortingOrder = c.orderB;
        SDL_Color px = qftest::pixelAt(s.draw(), 960, 540);
        EXPECT_EQ(qftest::isRed(px), c.aOnTop)
            << c.layerA << "/" << c.orderA << " vs " << c.layerB << "/" << c.orderB;
    }
}

TEST(SpriteRenderer, HiddenWhenDisabledInactiveOrTransparent) {
    for (int which = 0; which < 3; ++which) {
        RenderScene s;
        auto& o = s.engine.createObject("Box");
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = "white";
        if (which == 0) r.setEnabled(false);
        if (which == 1) o.setActive(false);
        if (which == 2) r.color.a = 0;
        EXPECT_FALSE(qftest::isWhite(qftest::pixelAt(s.draw(), 960, 540))) << which;
    }
}

TEST(SpriteTextures, ASpriteFileIsReadOnce) {
    RenderScene s;
    for (float scale : {0.1f, 0.1f, 0.3f}) {  // drawn at about 1, 1 and 3 times its pixel size
        auto& o = s.engine.createObject("Box");
        o.setLocalScale({scale, scale, 1});
        o.addComponent<SpriteRenderer>().sprite = "halves";
    }
    s.draw();
    s.draw();
    EXPECT_EQ(s.render->textures()->fileReads(), 1);
    // Drawn three times larger, it is rasterised again at that size: two textures of one file.
    EXPECT_EQ(s.render->textures()->textureCount(), 2u);
}

TEST(SpriteTextures, RasterisedAtTheWholePixelSizeItLandsOn) {
    // The default view shows 10 units over 1080 pixels: 108 pixels a unit; "halves" is 4 x 2 units.
    struct Case {
        float scale;
        int width, height;
    } cases[] = {{1, 432, 216}, {0.1f, 43, 22}, {0.37f, 160, 80}, {1.3f, 562, 281}};
    for (const Case& c : cases) {
        RenderScene s;
        auto& o = s.engine.createObject("Box");
        o.setLocalScale({c.scale, c.scale, 1});
        o.addComponent<SpriteRenderer>().sprite = "halves";
        s.draw();
        ASSERT_EQ(s.render->textures()->textureCount(), 1u) << c.scale;
        // Asking for that size again finds the texture already made.
        const SpriteInfo* info = s.render->sprite("halves");
        const SpriteTexture* t = s.render->textures()->exact(*info, c.width, c.height);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(s.render->textures()->textureCount(), 1u) << c.scale;
        EXPECT_EQ(t->width, c.width);
        EXPECT_EQ(t->height, c.height);
    }
}

TEST(SpriteTextures, APackedTextureDrawsAsTheWholeImage) {
    // Drawn 4 times its size or more, each is packed: "banner" is clear above and below its art and runs
    // unchanged across most of its width; "sky" is a gradient with a sun, a cloud, a see-through band and
    // a clear top. Every copy of them, whole or cut as fills cut it, mirrored or not, tinted or not, looks
    // as the whole image does.
    RenderScene s;
    std::string dir = qftest::renderDataDir() + "/sprites";
    struct Sprite {
        const char* name;
        int w, h;
    } sprites[] = {{"banner", 800, 240}, {"sky", 960, 576}};
    struct Case {
        const char* what;
        bool mirrorX;
        float x0, y0, x1, y1;  // the part drawn, as fractions of the image; x1 0: all of it
        SDL_Color color;
    } cases[] = {{"whole", false, 0, 0, 0, 0, {255, 255, 255, 255}},
                 {"mirrored", true, 0, 0, 0, 0, {255, 255, 255, 255}},
                 {"tinted, see-through", false, 0, 0, 0, 0, {255, 230, 200, 180}},
                 {"left part", false, 0, 0, 0.3f, 1, {255, 255, 255, 255}},
                 {"right part", false, 0.62f, 0, 1, 1, {255, 255, 255, 255}},
                 {"inside the run", false, 0.37f, 0, 0.87f, 0.5f, {255, 255, 255, 255}},
                 {"a small cut", false, 0, 0.41f, 0.07f, 0.58f, {255, 255, 255, 255}}};
    for (const Sprite& sp : sprites) {
        const SpriteInfo* info = s.render->sprite(sp.name);
        ASSERT_NE(info, nullptr) << sp.name;
        const int w = sp.w, h = sp.h;
        auto target = [w, h] {
            return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        };
        SDL_Surface *a = target(), *b = target();
        SDL_Renderer *ra = SDL_CreateSoftwareRenderer(a), *rb = SDL_CreateSoftwareRenderer(b);
        auto packedTextures = std::make_unique<SpriteTextures>(ra, dir, s.engine.log());
        auto wholeTextures = std::make_unique<SpriteTextures>(rb, dir, s.engine.log());
        SpriteTextures &packed = *packedTextures, &whole = *wholeTextures;
        for (const Case& c : cases) {
            const SpriteTexture* tp = packed.exact(*info, w, h, {.mirrorX = c.mirrorX});
            const SpriteTexture* tw = whole.exact(*info, w, h, {.mirrorX = c.mirrorX, .whole = true});
            ASSERT_TRUE(tp && tw) << sp.name << ": " << c.what;
            EXPECT_TRUE(tp->packed) << sp.name << ": " << c.what;
            EXPECT_FALSE(tw->packed) << sp.name << ": " << c.what;
            EXPECT_EQ(tp->width, w);
            EXPECT_EQ(tp->height, h);
            int texW = 0, texH = 0;
            SDL_QueryTexture(tp->texture, nullptr, nullptr, &texW, &texH);
            EXPECT_LT(texW * texH * 2, w * h) << sp.name << ": " << c.what;  // under half the pixels
            for (SDL_Renderer* r : {ra, rb}) {
                SDL_SetRenderDrawColor(r, 20, 120, 40, 255);
                SDL_RenderClear(r);
            }
            SDL_Rect part{int(c.x0 * float(w)), int(c.y0 * float(h)), int((c.x1 - c.x0) * float(w)),
                          int((c.y1 - c.y0) * float(h))};
            const SDL_Rect* src = c.x1 > 0 ? &part : nullptr;
            SDL_Rect dst = src ? part : SDL_Rect{0, 0, w, h};
            copyTexture(ra, *tp, src, dst, c.color);
            copyTexture(rb, *tw, src, dst, c.color);
            int differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    SDL_Color pa = qftest::pixelAt(a, x, y), pb = qftest::pixelAt(b, x, y);
                    if (pa.r != pb.r || pa.g != pb.g || pa.b != pb.b || pa.a != pb.a) ++differing;
                }
            EXPECT_EQ(differing, 0) << sp.name << ": " << c.what;
        }
        // Small images are not worth the pieces: kept whole.
        const SpriteTexture* small = packed.exact(*info, w / 8, h / 8);
        ASSERT_NE(small, nullptr);
        EXPECT_FALSE(small->packed) << sp.name;
        packedTextures.reset();  // textures before their renderers
        wholeTextures.reset();
        SDL_DestroyRenderer(ra);
        SDL_DestroyRenderer(rb);
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
}

TEST(SpriteTextures, ASteadyTintIsPutInTheSpritesPixels) {
    // A tint the scene starts with, or one that holds for a while, is put in the pixels (drawn, it looks as
    // the plain sprite tinted as it is drawn, blending a step apart at most); a colour that keeps changing,
    // a third tint and a tiny sprite are tinted as they are drawn.
    RenderScene s;
    const SpriteInfo* info = s.render->sprite("sky");
    ASSERT_NE(info, nullptr);
    const int w = 400, h = 240;
    std::string dir = qftest::renderDataDir() + "/sprites";
    SDL_Surface *a = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888),
                *b = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer *ra = SDL_CreateSoftwareRenderer(a), *rb = SDL_CreateSoftwareRenderer(b);
    auto rgb = [](SDL_Color c) { return Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b; };
    {
        SpriteTextures tinted(nullptr, dir, s.engine.log()), plain(rb, dir, s.engine.log());
        SDL_Color atStart{80, 90, 170, 255}, later{100, 107, 158, 200};
        // The scene's first frame asks before there is a renderer.
        tinted.beginCollecting();
        EXPECT_EQ(tinted.exact(*info, w, h, {.tint = atStart}), nullptr);
        tinted.rasteriseCollected();
        tinted.setRenderer(ra);
        const SpriteTexture* first = tinted.exact(*info, w, h, {.tint = atStart});
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->tint, rgb(atStart));
        // Later, a new colour is tinted as drawn until it has held.
        for (int64_t f = 0; f < SpriteTextures::kSteadyFrames; ++f, tinted.endFrame())
            EXPECT_EQ(tinted.exact(*info, w, h, {.tint = later})->tint, 0xFFFFFFu) << f;
        const SpriteTexture* held = tinted.exact(*info, w, h, {.tint = later});
        EXPECT_EQ(held->tint, rgb(later));
        for (SDL_Color tint : {atStart, later}) {
            const SpriteTexture* t = tinted.exact(*info, w, h, {.tint = tint});
            const SpriteTexture* p = plain.exact(*info, w, h);
            ASSERT_TRUE(t && p);
            EXPECT_EQ(p->tint, 0xFFFFFFu);
            for (SDL_Renderer* r : {ra, rb}) {
                SDL_SetRenderDrawColor(r, 20, 120, 40, 255);
                SDL_RenderClear(r);
            }
            copyTexture(ra, *t, nullptr, {0, 0, w, h}, tint);
            copyTexture(rb, *p, nullptr, {0, 0, w, h}, tint);
            int worst = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    SDL_Color pa = qftest::pixelAt(a, x, y), pb = qftest::pixelAt(b, x, y);
                    worst = std::max(
                        {worst, std::abs(pa.r - pb.r), std::abs(pa.g - pb.g), std::abs(pa.b - pb.b)});
                }
            EXPECT_LE(worst, 2) << int(tint.a);
        }
        // A colour that changes every frame, and a third one however long it holds.
        size_t kept = tinted.textureCount();
        for (int f = 0; f < 40; ++f, tinted.endFrame()) {
            Uint8 v = Uint8(100 + f);
            EXPECT_EQ(tinted.exact(*info, w, h, {.tint = {v, 40, 40, 255}})->tint, 0xFFFFFFu) << f;
            EXPECT_EQ(tinted.exact(*info, w, h, {.tint = {40, 200, 40, 255}})->tint, 0xFFFFFFu) << f;
        }
        EXPECT_EQ(tinted.textureCount(), kept);  // the plain one was made while the second tint held
        // A tiny sprite, however steady.
        for (int f = 0; f <= SpriteTextures::kSteadyFrames; ++f, tinted.endFrame())
            EXPECT_EQ(tinted.exact(*info, 30, 18, {.tint = atStart})->tint, 0xFFFFFFu);
    }
    SDL_DestroyRenderer(ra);
    SDL_DestroyRenderer(rb);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

TEST(SpriteTextures, APassFreesTheTexturesItDidNotAskFor) {
    // A scene's first frame is such a pass: what the last scene drew and this one does not is let go,
    // what both draw is kept as it is.
    RenderScene s;
    const SpriteInfo* halves = s.render->sprite("halves");
    const SpriteInfo* card = s.render->sprite("card");
    ASSERT_TRUE(halves && card);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    {
        SpriteTextures t(r, qftest::renderDataDir() + "/sprites", s.engine.log());
        t.beginPass();
        SDL_Texture* keptTexture = t.exact(*halves, 40, 20)->texture;
        t.exact(*halves, 80, 40);
        t.exact(*card, 40, 40);
        ASSERT_EQ(t.textureCount(), 3u);
        t.beginPass();
        t.exact(*halves, 40, 20);
        t.dropStale();
        EXPECT_EQ(t.textureCount(), 1u);
        const SpriteTexture* again = t.exact(*halves, 40, 20);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->texture, keptTexture);
        EXPECT_EQ(t.textureCount(), 1u);
        // Asked for again later, a dropped one is made anew from the file already read.
        EXPECT_NE(t.exact(*card, 40, 40), nullptr);
        EXPECT_EQ(t.textureCount(), 2u);
        EXPECT_EQ(t.fileReads(), 2);
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

TEST(SpriteTextures, OpaqueArtFillsItsWholeTextureAtAnySize) {
    RenderScene s;
    auto& o = s.engine.createObject("Box");
    o.setLocalScale({1.37f, 0.61f, 1});  // 1.37 x 0.61 units: 148 x 66 pixels, another aspect
    o.addComponent<SpriteRenderer>().sprite = "white";
    s.draw();
    const SpriteTexture* t = s.render->textures()->exact(*s.render->sprite("white"), 148, 66);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(s.render->textures()->textureCount(), 1u);
    EXPECT_TRUE(t->opaque);
}

TEST(SpriteTextures, ImagesNotedBeforeThereIsARendererAreRasterisedAheadAndDrawnOnceItComes) {
    RenderScene s;
    const SpriteInfo* info = s.render->sprite("halves");
    ASSERT_NE(info, nullptr);
    std::string dir = qftest::renderDataDir() + "/sprites";
    struct Case {
        int width, height;
        bool mirrorX;
    } cases[] = {{43, 22, false}, {160, 80, true}, {432, 216, false}};
    SpriteTextures ahead(nullptr, dir, s.engine.log());
    ahead.beginCollecting();
    for (const Case& c : cases)
        EXPECT_EQ(ahead.exact(*info, c.width, c.height, {.mirrorX = c.mirrorX}), nullptr);
    ahead.exact(*info, 43, 22);  // noted twice, rasterised once
    ahead.startRasterising();
    ahead.finishRasterising();
    EXPECT_EQ(ahead.fileReads(), 1);
    EXPECT_EQ(ahead.textureCount(), 0u);
    EXPECT_EQ(ahead.aheadCount(), 3u);

    // Drawn through the late renderer, each looks as one rasterised on the spot.
    auto target = [] { return SDL_CreateRGBSurfaceWithFormat(0, 432, 216, 32, SDL_PIXELFORMAT_ARGB8888); };
    SDL_Surface *a = target(), *b = target();
    SDL_Renderer *ra = SDL_CreateSoftwareRenderer(a), *rb = SDL_CreateSoftwareRenderer(b);
    ahead.setRenderer(ra);
    SpriteTextures now(rb, dir, s.engine.log());
    for (const Case& c : cases) {
        const SpriteTexture* ta = ahead.exact(*info, c.width, c.height, {.mirrorX = c.mirrorX});
        const SpriteTexture* tb = now.exact(*info, c.width, c.height, {.mirrorX = c.mirrorX});
        ASSERT_TRUE(ta && tb) << c.width;
        EXPECT_EQ(ta->width, c.width);
        EXPECT_EQ(ta->height, c.height);
        EXPECT_EQ(ta->opaque, tb->opaque);
        SDL_Rect dst{0, 0, c.width, c.height};
        for (SDL_Renderer* r : {ra, rb}) {
            SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
            SDL_RenderClear(r);
        }
        copyTexture(ra, *ta, nullptr, dst, {255, 255, 255, 255});
        copyTexture(rb, *tb, nullptr, dst, {255, 255, 255, 255});
        int differing = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                SDL_Color pa = qftest::pixelAt(a, x, y), pb = qftest::pixelAt(b, x, y);
                if (pa.r != pb.r || pa.g != pb.g || pa.b != pb.b || pa.a != pb.a) ++differing;
            }
        EXPECT_EQ(differing, 0) << c.width;
    }
    EXPECT_EQ(ahead.aheadCount(), 0u);  // every one taken, none made again
    EXPECT_EQ(ahead.textureCount(), 3u);
    SDL_DestroyRenderer(ra);
    SDL_DestroyRenderer(rb);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

TEST(SpriteTextures, ASpriteKeepsAtMostItsCapOfSizes) {
    RenderScene s;
    auto& o = s.engine.createObject("Growing");
    o.addComponent<SpriteRenderer>().sprite = "halves";
    for (int i = 0; i < SpriteTextures::kMaxSizes + 5; ++i) {
        o.setLocalScale({0.2f + 0.05f * float(i), 0.2f + 0.05f * float(i), 1});
        s.draw();
    }
    EXPECT_EQ(s.render->textures()->textureCount(), size_t(SpriteTextures::kMaxSizes));
    // Still drawn, from the nearest size kept: the red half left of the pivot.
    EXPECT_TRUE(qftest::isRed(qftest::pixelAt(s.draw(), 955, 540)));
}

TEST(BackgroundComposite, LayersOnTheCameraAreComposedOnceAndAgainOnlyWhenTheyChange) {
    RenderScene s;
    auto& cam = s.engine.createObject("Camera");
    cam.addComponent<Camera>();
    auto layer = [&](const char* name, float y, int order) -> SpriteRenderer& {
        auto& o = s.engine.createObject(name, &cam);
        o.setLocalPosition({0, y, 0});
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = "halves";
        r.sortingLayer = SortingLayer::kBackground;
        r.sortingOrder = order;
        return r;
    };
    layer("Far", 1, 0);
    SpriteRenderer& near = layer("Near", -1, 1);
    SDL_Surface* first = s.draw();
    SDL_Color farLeft = qftest::pixelAt(first, 900, 430), nearRight = qftest::pixelAt(first, 1100, 650);
    EXPECT_TRUE(qftest::isRed(farLeft));
    EXPECT_FALSE(qftest::isRed(nearRight));
    // The camera travels: the layers ride along, the image stays.
    for (int i = 0; i < 5; ++i) {
        cam.setPosition({37.3f * float(i), 1.7f * float(i), 0});
        s.draw();
    }
    EXPECT_EQ(s.render->background().compositions(), 1);
    EXPECT_TRUE(qftest::isRed(qftest::pixelAt(s.draw(), 900, 430)));
    // A layer that changes colour is composed again.
    near.color = {1, 1, 1, 0.5f};
    s.draw();
    EXPECT_EQ(s.render->background().compositions(), 2);
}

TEST(BackgroundComposite, APackedCompositeLooksAsTheLayersBlendedOverTheBackground) {
    // Mostly the flat background, the composite is packed, and so are its layers as they are composed;
    // drawn, it is the whole layers copied one by one over the background.
    RenderScene s;
    const int w = 1920, h = 1080;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    SDL_Renderer* re = SDL_CreateSoftwareRenderer(expected);
    {
        std::string dir = qftest::renderDataDir() + "/sprites";
        SpriteTextures textures(r, dir, s.engine.log()), wholes(re, dir, s.engine.log());
        std::vector<BackgroundComposite::Layer> layers = {
            {s.render->sprite("sky"), {-40, 300, 1000, 600}, false, false, {255, 255, 255, 255}},
            {s.render->sprite("banner"), {700, 500, 800, 240}, true, false, {255, 200, 160, 180}}};
        SDL_Color bg{90, 140, 200, 255};
        BackgroundComposite composite;
        ASSERT_TRUE(composite.draw(r, textures, w, h, bg, layers));
        SDL_RenderPresent(r);
        EXPECT_TRUE(composite.packed());
        SpriteTextures::Image layer = textures.packedImage(*layers[0].info, 1000, 600, false, false);
        EXPECT_TRUE(layer.packed);
        SDL_FreeSurface(layer.surface);
        SDL_SetRenderDrawColor(re, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(re);
        for (const auto& l : layers) {
            const SpriteTexture* t =
                wholes.exact(*l.info, l.rect.w, l.rect.h, {.mirrorX = l.mirrorX, .whole = true});
            ASSERT_NE(t, nullptr);
            copyTexture(re, *t, nullptr, l.rect, l.color);
        }
        SDL_RenderPresent(re);
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                SDL_Color pa = qftest::pixelAt(target, x, y), pb = qftest::pixelAt(expected, x, y);
                if (pa.r != pb.r || pa.g != pb.g || pa.b != pb.b) ++differing;
            }
        EXPECT_EQ(differing, 0);
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyRenderer(re);
    SDL_FreeSurface(target);
    SDL_FreeSurface(expected);
}
