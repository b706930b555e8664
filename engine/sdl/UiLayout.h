// Where every element of a canvas lies: its rectangle and the map from its own pixels to canvas space.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"

namespace qf {

class EngineCore;
class Object;
class Canvas;
class RectTransform;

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
// `path`, when given, receives the objects from `o` up to the scene root.
bool locateNode(const Object& o, UiCanvasLayout& canvas, UiNode& node,
                std::vector<const Object*>* path = nullptr);

// Layouts kept between calls while nothing they were computed from changed: the scene's structure
// (EngineCore::structureVersion) and, bit for bit, the local transforms and rectangles of the objects
// they read. Those are public fields a script may write at any time, so every use compares them; that
// is a handful of loads per element, where laying out costs trigonometry and component look-ups.
class UiLayoutCache {
public:
    explicit UiLayoutCache(EngineCore& engine) : engine_(engine) {}
    // locateNode, from the cache while it holds; what it points to stays until the next call.
    bool locate(const Object& o, const UiCanvasLayout*& canvas, const UiNode*& node);
    // Every root canvas (rootCanvases), laid out; valid until the next call.
    const std::vector<UiCanvasLayout>& canvases();
    void clear();

private:
    // What one element's place was computed from.
    struct Watch {
        const Object* object = nullptr;
        const RectTransform* rect = nullptr;
        float at[13] = {};
        static Watch of(const Object& o);
        bool holds() const;
    };
    struct Located {
        UiCanvasLayout canvas;
        UiNode node;
        int mode = 0;  // the canvas's mode when laid out
        std::vector<Watch> watches;
    };
    struct Laid {
        int mode = 0;
        int sortingOrder = 0;
    };
    bool structureHolds(uint64_t& seen);
    static bool holds(const std::vector<Watch>& watches);

    EngineCore& engine_;
    uint64_t locatedVersion_ = ~uint64_t(0);
    std::unordered_map<const Object*, Located> located_;
    uint64_t laidVersion_ = ~uint64_t(0);
    bool laidValid_ = false;
    std::vector<UiCanvasLayout> laid_;
    std::vector<Laid> laidKeys_;
    std::vector<Watch> laidWatches_;
};

}  // namespace qf
