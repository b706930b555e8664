/*
 * Checks the mapping between window pixels (y down) and the 1920 x 1080 layout (y up) for windows
 * of other shapes, and which key events belong to the window. The layout is scaled to fit and
 * centred, with bars filling what is left.
 */
#include <gtest/gtest.h>

#include "engine/sdl/Letterbox.h"
#include "engine/sdl/WindowKeys.h"

using namespace qf;

TEST(Letterbox, WindowCentreIsTheLayoutCentre) {
    const int sizes[][2] = {{1920, 1080}, {1280, 720}, {1000, 1000}, {3000, 1000}, {641, 479}};
    for (auto& s : sizes) {
        Vec2 p = windowToLayout({s[0] / 2.0f, s[1] / 2.0f}, s[0], s[1]);
        EXPECT_NEAR(p.x, 960, 1e-3) << s[0] << "x" << s[1];
        EXPECT_NEAR(p.y, 540, 1e-3) << s[0] << "x" << s[1];
    }
}

TEST(Letterbox, BarsAndCornersMapAsExpected) {
    struct Case {
        int w, h;
        Vec2 window, layout;
    };
    // A 1000 x 1000 window has 1.92 layout units to a pixel, so the picture is 562.5 high with
    // bars of 218.75. Points on a bar are not clamped: (0, 0) maps to layout y 1500.
    const Case cases[] = {
        {1280, 720, {0, 0}, {0, 1080}},  // top-left of the window is the layout's top-left
        {1280, 720, {1280, 720}, {1920, 0}},
        {1000, 1000, {0, 218.75f}, {0, 1080}},  // under a black bar at the top: the layout starts lower
        {1000, 1000, {0, 0}, {0, 1080 + 218.75f * 1.92f}},
        {3000, 1000, {611.1111f, 1000}, {0, 0}},  // bars left and right
    };
    for (const Case& c : cases) {
        Vec2 p = windowToLayout(c.window, c.w, c.h);
        EXPECT_NEAR(p.x, c.layout.x, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(p.y, c.layout.y, 0.01) << c.w << "x" << c.h;
        // Mapping back must return the starting point, even one on a bar.
        Vec2 back = layoutToWindow(p, c.w, c.h);
        EXPECT_NEAR(back.x, c.window.x, 0.01);
        EXPECT_NEAR(back.y, c.window.y, 0.01);
    }
}

TEST(WindowKeys, FullScreenShortcutsAreTheWindowsOwn) {
    auto key = [](Uint32 type, SDL_Keycode k, Uint16 mod) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        return e;
    };
    EXPECT_TRUE(isWindowShortcut(key(SDL_KEYDOWN, SDLK_F11, 0)));
    EXPECT_TRUE(isWindowShortcut(key(SDL_KEYUP, SDLK_F11, 0)));
    EXPECT_TRUE(isWindowShortcut(key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT)));
    EXPECT_FALSE(isWindowShortcut(key(SDL_KEYDOWN, SDLK_RETURN, 0)));
    EXPECT_FALSE(isWindowShortcut(key(SDL_KEYDOWN, SDLK_SPACE, KMOD_LALT)));
    EXPECT_TRUE(isFullscreenToggle(key(SDL_KEYDOWN, SDLK_F11, 0)));
    // The release is still the window's own, but only the press toggles, so one keystroke switches
    // once.
    EXPECT_FALSE(isFullscreenToggle(key(SDL_KEYUP, SDLK_F11, 0)));
}
