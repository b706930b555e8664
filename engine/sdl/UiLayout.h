// Where every element of a canvas lies: its rectangle and the map from its own pixels to canvas space.
#pragma once
#include <vector>

#include "platform/Math.h"

namespace qf {

class EngineCore;
class Object;
class Canvas;

struct UiNode {
    Object* object = nullptr;
    Affine toCanvas;  // the element's local space (origin at its pivot) to canvas space
    Vec2 min, max;    // its rectangle in its local space
    // Inside a scroll area: only this canvas-space box of it shows and takes touches.
    bool clipped = false;
    Vec2 clipMin, clipMax;
    // Whether a canvas-space point lies in the rectangle.
    bool contains(Vec2 canvasPoint) const;
    Vec2 centerInCanvas() const;
};

struct UiCanvasLayout {
    Canvas* canvas = nullptr;
    bool world = false;
    Affine canvasToWorld;       // world canvases only
    std::vector<UiNode> nodes;  // in drawing order; the canvas object first
    const UiNode* find(const Object& o) const;
};

// The active canvases at the top of their trees in drawing order: world canvases, then screen canvases,
// each by sorting order; ties keep scene order.
std::vector<Canvas*> rootCanvases(EngineCore& engine);
UiCanvasLayout layoutCanvas(Canvas& canvas);
// Where one element lies, laid out along its own path only (a control's rectangle without laying out the
// whole screen): its root canvas (without nodes beyond the canvas's own) and its node. False when it is
// not on an active canvas.
bool locateNode(const Object& o, UiCanvasLayout& canvas, UiNode& node);

}  // namespace qf
