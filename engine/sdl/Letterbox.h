// Fitting the 1920 x 1080 layout into a window of any size: scaled to fit, centred, black bars around.
#pragma once
#include <algorithm>

#include "platform/Input.h"
#include "platform/Math.h"

namespace qf {

struct Letterbox {
    float scale = 1;                                     // window pixels per layout pixel
    float offsetX = 0, offsetY = 0;                      // top-left corner of the layout in the window
    float width = kLayoutWidth, height = kLayoutHeight;  // size of the layout in the window

    // Window size in any unit (points or drawable pixels); the result is in the same unit.
    static Letterbox fit(int windowW, int windowH) {
        Letterbox b;
        if (windowW <= 0 || windowH <= 0) return b;
        b.scale = std::min(float(windowW) / kLayoutWidth, float(windowH) / kLayoutHeight);
        b.width = kLayoutWidth * b.scale;
        b.height = kLayoutHeight * b.scale;
        b.offsetX = (float(windowW) - b.width) * 0.5f;
        b.offsetY = (float(windowH) - b.height) * 0.5f;
        return b;
    }
};

// A window position (origin top-left, y down, as SDL reports mouse and finger positions) to layout pixels
// (origin bottom-left, y up, as touches carry them). Points on the black bars land outside 0..1920 x 0..1080.
inline Vec2 windowToLayout(Vec2 windowPixel, int windowW, int windowH) {
    Letterbox b = Letterbox::fit(windowW, windowH);
    float x = (windowPixel.x - b.offsetX) / b.scale;
    float yDown = (windowPixel.y - b.offsetY) / b.scale;
    return {x, kLayoutHeight - yDown};
}

// The inverse: layout pixels (origin bottom-left) to a window position (origin top-left).
inline Vec2 layoutToWindow(Vec2 layoutPixel, int windowW, int windowH) {
    Letterbox b = Letterbox::fit(windowW, windowH);
    return {b.offsetX + layoutPixel.x * b.scale, b.offsetY + (kLayoutHeight - layoutPixel.y) * b.scale};
}

}  // namespace qf
