/*
 * Checks a line's point list through its getters, and its position, thickness and ends by reading
 * pixels of an offscreen image. Each test builds its own scene, so no line or object carries over.
 * No camera is created, so the pixel sums rest on the default view: 108 pixels a unit around (960,
 * 540).
 */
#include <gtest/gtest.h>

#include "engine/render/RenderFixture.h"
#include "platform/Render.h"

using namespace qf;
using qftest::RenderScene;

TEST(LineRenderer, PositionsAreSetByIndex) {
    RenderScene s;
    auto& l = s.engine.createObject("String").addComponent<LineRenderer>();
    l.setPositionCount(3);
    l.setPosition(1, {0.63f, 0, 2});
    l.setPosition(7, {9, 9, 9});  // out of range: ignored
    EXPECT_EQ(l.positionCount(), 3);
    EXPECT_EQ(l.getPosition(1), (Vec3{0.63f, 0, 2}));
    EXPECT_EQ(l.getPosition(2), (Vec3{}));
}

TEST(LineRenderer, DrawsAThickLineInWorldOrLocalSpace) {
    struct Case {
        bool world;
        float objectY;
        int lineY;  // target row of the line's centre
    };
    // 108 pixels per unit; the view's centre row is 540.
    const Case cases[] = {{true, 2, 540}, {false, 2, 540 - 216}, {false, -1, 540 + 108}};
    for (const Case& c : cases) {
        RenderScene s;
        auto& o = s.engine.createObject("String");
        o.setPosition({0, c.objectY, 0});
        auto& l = o.addComponent<LineRenderer>();
        l.points = {{-3, 0, 0}, {0, 0, 0}, {3, 0, 0}};
        l.useWorldSpace = c.world;
        l.setWidth(0.5f, 0.5f);  // 54 pixels
        l.color = {1, 0, 0, 1};
        SDL_Surface* img = s.draw();
        // x 700 lies on the first segment, which starts at 960 - 324 = 636; x 960 below is the
        // joint of the two.
        EXPECT_TRUE(qftest::isRed(qftest::pixelAt(img, 700, c.lineY)));
        // Half of 54 pixels is 27, so 24 above the centre is still red and 32 is not.
        EXPECT_TRUE(qftest::isRed(qftest::pixelAt(img, 960, c.lineY - 24)));
        EXPECT_FALSE(qftest::isRed(qftest::pixelAt(img, 960, c.lineY - 32)));
        // The line ends at x 1284; a cap reaching 10 pixels past it would fail here.
        EXPECT_FALSE(qftest::isRed(qftest::pixelAt(img, 960 + 3 * 108 + 10, c.lineY)));
    }
}

TEST(LineRenderer, WidthRunsFromStartToEnd) {
    RenderScene s;
    auto& l = s.engine.createObject("Taper").addComponent<LineRenderer>();
    l.points = {{-4, 0, 0}, {4, 0, 0}};
    l.setWidth(1.0f, 0.0f);
    l.color = {1, 0, 0, 1};
    SDL_Surface* img = s.draw();
    auto thickness = [&](int x) {
        return qftest::countPixels(img, x, 300, x + 1, 780, [](SDL_Color c) { return qftest::isRed(c); });
    };
    EXPECT_NEAR(thickness(960 - 2 * 108), 81, 3);  // a quarter of the way: 0.75 units
    EXPECT_NEAR(thickness(960 + 2 * 108), 27, 3);  // three quarters: 0.25 units
}
