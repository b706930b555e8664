/*
 * Builds small UI scenes, draws them and judges images by the finished pixels: partial fills,
 * placement by anchor and pivot, stacking order, and a canvas carried by a world object. A test
 * puts RectTransform and Image objects under a Canvas, calls draw() and samples the surface it
 * returns. Two vertical axes are in play: the surface counts y down from the top, while local
 * positions and screenRect count it up from the bottom of a 1920 x 1080 layout. A layout y
 * therefore becomes 1080 - y on the surface.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/RenderFixture.h"
#include "platform/UI.h"

using namespace qf;
using qftest::RenderScene;

TEST(Image, FillsCoverTheirShareOfTheRectangle) {
    // A white 400 x 400 image in the middle of the screen: target pixels 760..1160 x 340..740 (y down).
    using Region = std::function<bool(int x, int y)>;
    struct Case {
        const char* what;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        Region inside;
    };
    // For the radial method, origin 0 starts the sweep at the bottom, 1 at the right and 2 at the
    // top. Clockwise is as seen on the screen, so a quarter from the bottom covers the lower left.
    // The straight methods number their origins differently: horizontal 0 is the left edge,
    // vertical 1 the top. A horizontal 0.25 of 400 pixels is 100, hence x < 860.
    const Case cases[] = {
        {"radial quarter from the bottom, clockwise", FillMethod::Radial360, 0, true, 0.25f,
         [](int x, int y) { return x < 960 && y >= 540; }},
        {"radial quarter from the top, clockwise", FillMethod::Radial360, 2, true, 0.25f,
         [](int x, int y) { return x >= 960 && y < 540; }},
        {"radial quarter from the bottom, counter-clockwise", FillMethod::Radial360, 0, false, 0.25f,
         [](int x, int y) { return x >= 960 && y >= 540; }},
        {"radial half from the right, clockwise", FillMethod::Radial360, 1, true, 0.5f,
         [](int, int y) { return y >= 540; }},
        {"radial, full", FillMethod::Radial360, 0, true, 1.0f, [](int, int) { return true; }},
        {"radial, more than full", FillMethod::Radial360, 0, true, 20.0f, [](int, int) { return true; }},
        {"horizontal quarter from the left", FillMethod::Horizontal, 0, true, 0.25f,
         [](int x, int) { return x < 860; }},
        {"vertical half from the top", FillMethod::Vertical, 1, true, 0.5f,
         [](int, int y) { return y < 540; }},
        {"no fill method ignores the amount", FillMethod::None, 0, true, 0.1f, [](int, int) { return true; }},
    };
    for (const Case& c : cases) {
        RenderScene s;
        Object& canvas = s.engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        Object& o = s.engine.createObject("Cooldown", &canvas);
        o.addComponent<RectTransform>().size = {400, 400};
        auto& img = o.addComponent<Image>();
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        img.fillAmount = c.amount;
        SDL_Surface* shot = s.draw();
        int total = 0, inRegion = 0, regionSize = 0;
        for (int y = 340; y < 740; ++y)
            for (int x = 760; x < 1160; ++x) {
                bool lit = qftest::isWhite(qftest::pixelAt(shot, x, y));
                total += lit;
                if (c.inside(x, y)) {
                    ++regionSize;
                    inRegion += lit;
                }
            }
        // An amount past 1 counts as full, so 20 expects a share of 1.
        float expected = std::min(c.amount, 1.0f);
        if (c.method == FillMethod::None) expected = 1;
        // The two checks need each other. For a quarter, the total may be 38400..41600 of 160000
        // pixels, and at least 39600 of the region's 40000 must be lit, which leaves at most 2000
        // lit pixels elsewhere. A quarter drawn in the wrong corner would pass the first check
        // alone.
        EXPECT_NEAR(total / 160000.0, expected, 0.01) << c.what;
        EXPECT_NEAR(double(inRegion) / regionSize, 1.0, 0.01) << c.what;  // all of it in the right place
    }
}

TEST(Image, EmptyFillDrawsNothing) {
    RenderScene s;
    Object& canvas = s.engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    Object& o = s.engine.createObject("Bar", &canvas);
    o.addComponent<RectTransform>().size = {400, 400};
    auto& img = o.addComponent<Image>();
    img.fillMethod = FillMethod::Radial360;
    img.fillAmount = 0;
    // Exactly zero, with no tolerance: even a stray line of pixels along the starting edge fails.
    EXPECT_EQ(qftest::countPixels(s.draw(), 760, 340, 1160, 740, qftest::isWhite), 0);
}

TEST(Image, AnchorsPlaceItInTheLayout) {
    struct Case {
        Vec2 anchor, pivot, offset;
        int x, y;  // target pixel of its centre
    };
    // The third case hangs from the top-left anchor: layout centre (200, 1080 - 100), which is
    // target y 100. In the fourth the pivot is the bottom edge, raised by 20, so the image spans
    // layout y 20..120 and its centre is at 70.
    const Case cases[] = {
        {{0, 0}, {0, 0}, {0, 0}, 50, 1080 - 50},  // bottom-left corner
        {{1, 1}, {1, 1}, {0, 0}, 1870, 50},       // top-right corner
        {{0, 1}, {0.5f, 0.5f}, {200, -100}, 200, 100},
        {{0.5f, 0}, {0.5f, 0}, {0, 20}, 960, 1080 - 70},
    };
    for (const Case& c : cases) {
        RenderScene s;
        Object& canvas = s.engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        Object& o = s.engine.createObject("Icon", &canvas);
        auto& rt = o.addComponent<RectTransform>();
        rt.anchor = c.anchor;
        rt.pivot = c.pivot;
        rt.size = {100, 100};
        o.setLocalPosition({c.offset.x, c.offset.y, 0});
        o.addComponent<Image>();
        SDL_Surface* shot = s.draw();
        // The counted box stops 5 pixels short of each edge of the 100-pixel image, so edge
        // rounding cannot disturb the exact count.
        EXPECT_EQ(qftest::countPixels(shot, c.x - 45, c.y - 45, c.x + 45, c.y + 45, qftest::isWhite), 90 * 90)
            << c.x << "," << c.y;
        // 60 pixels from the centre is 10 past the edge. For the centre at 1870 that would be
        // 1930, off the surface, so the left side is sampled instead.
        EXPECT_FALSE(qftest::isWhite(qftest::pixelAt(shot, c.x + 60 < 1920 ? c.x + 60 : c.x - 60, c.y)));
        Vec2 min, max;
        ASSERT_TRUE(s.ui->screenRect(o, min, max));
        EXPECT_NEAR((min.x + max.x) / 2, c.x, 0.01);
        EXPECT_NEAR((min.y + max.y) / 2, 1080 - c.y, 0.01);
    }
}

TEST(Image, LaterSiblingsDrawOnTopAndCanvasesBySortingOrder) {
    RenderScene s;
    Object& back = s.engine.createObject("Back");
    back.addComponent<Canvas>().sortingOrder = 5;
    Object& front = s.engine.createObject("Front");
    front.addComponent<Canvas>().sortingOrder = 1;
    auto add = [&](Object& canvas, const char* name, Color c) {
        Object& o = s.engine.createObject(name, &canvas);
        o.addComponent<RectTransform>().size = {100, 100};
        o.addComponent<Image>().color = c;
        return &o;
    };
    add(front, "Red", {1, 0, 0, 1});
    Object* blue = add(back, "Blue", {0, 0, 1, 1});
    add(back, "White", {1, 1, 1, 1});
    // The canvas of higher sorting order is on top, and in it the later sibling.
    EXPECT_TRUE(qftest::isWhite(qftest::pixelAt(s.draw(), 960, 540)));
    // White was added last and covered Blue; moving Blue to the end of the same parent must
    // reverse that in the next draw.
    blue->setAsLastSibling();
    EXPECT_TRUE(qftest::isBlue(qftest::pixelAt(s.draw(), 960, 540)));
    // Now below Front's order of 1, so Red covers both images of this canvas.
    back.getComponent<Canvas>()->sortingOrder = 0;
    EXPECT_TRUE(qftest::isRed(qftest::pixelAt(s.draw(), 960, 540)));
}

TEST(Image, WorldCanvasFollowsItsObject) {
    RenderScene s;
    Object& enemy = s.engine.createObject("Enemy");
    enemy.setPosition({2, 1, 0});
    Object& bar = s.engine.createObject("Bar", &enemy);
    bar.setLocalScale({0.01f, 0.01f, 1});  // 100 canvas pixels per world unit
    bar.addComponent<Canvas>().mode = CanvasMode::World;
    bar.addComponent<RectTransform>().size = {100, 20};
    Object& fill = s.engine.createObject("Fill", &bar);
    fill.addComponent<RectTransform>().size = {100, 20};
    fill.addComponent<Image>().color = {1, 0, 0, 1};
    // One world unit wide, 0.2 high, centred at (2, 1): target x 1122..1230, y 421..443.
    SDL_Surface* shot = s.draw();
    // A world unit is 108 target pixels here, so (2, 1) lands at 960 + 216 = 1176 and 540 - 108 =
    // 432. The two points after it lie just below and just left of the bar.
    EXPECT_TRUE(qftest::isRed(qftest::pixelAt(shot, 1176, 432)));
    EXPECT_FALSE(qftest::isRed(qftest::pixelAt(shot, 1176, 450)));
    EXPECT_FALSE(qftest::isRed(qftest::pixelAt(shot, 1110, 432)));
}
