// What an input system may offer the UI for scripted presses ("press" input lines): a finger that goes
// down at a layout pixel in this frame and comes up in the next, in the touch list like any other.
// Without it, the UI presses the button itself over the same two frames.
#pragma once
#include "platform/Math.h"

namespace qf {

class TapInjector {
public:
    virtual ~TapInjector() = default;
    // Layout pixels, origin bottom-left.
    virtual void injectTap(Vec2 layoutPixel) = 0;
};

}  // namespace qf
