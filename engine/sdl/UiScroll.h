// The engine's side of ScrollArea: the clip its viewport puts on the content (laying out, hit-testing and
// drawing all honour it), and the fingers and the wheel that scroll it.
#pragma once
#include <SDL.h>

#include <vector>

#include "engine/sdl/UiLayout.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/ScrollArea.h"

namespace qf {

class Input;

// Gives `child` its parent's clip, narrowed to the parent's rectangle when the parent is a scroll area.
void clipChild(const UiNode& parent, UiNode& child);
// Whether any of the node's rectangle lies inside its clip (always, when it has none).
bool showsThroughClip(const UiNode& n);
// The node's clip in render-target pixels.
SDL_Rect clipInTarget(const UiNode& n, const Affine& canvasToTarget);

// Fingers and the wheel on scroll areas (screen canvases).
class UiScroller {
public:
    // A finger went down on `hit` (the topmost element under it, or null).
    void began(int finger, Object* hit, Vec2 layoutPixel);
    // It moved: true once it scrolls a viewport, and from then on (it then presses nothing).
    bool moved(int finger, Vec2 layoutPixel);
    void ended(int finger);
    // This frame's wheel notches over `hit` (the topmost element under the pointer).
    void wheel(Object* hit, Vec2 notches);
    void clear() { drags_.clear(); }

private:
    struct Drag {
        int finger = 0;
        Ref<ScrollArea> area;
        Vec2 start;          // layout pixels
        Vec2 startScrolled;  // the area's scroll then
        bool scrolling = false;
    };
    std::vector<Drag> drags_;
};

}  // namespace qf
