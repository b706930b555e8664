// What the scene draws in the world: sprites and lines, sorted by sorting layer and order.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/EnumNames.h"
#include "platform/JsonFwd.h"
#include "platform/Math.h"

namespace qf {

// Sorting layers: drawn in increasing order; a few have names, any integer works.
struct SortingLayer {
    int id = 0;
    constexpr SortingLayer() = default;
    constexpr SortingLayer(int v) : id(v) {}
    constexpr operator int() const { return id; }
    static constexpr int kBackground = -100;
    static constexpr int kDefault = 0;
    static constexpr int kForeground = 100;
};

// An axis-aligned box in the world.
struct Bounds {
    Vec3 center;
    Vec3 extents;  // half the size
    Vec3 size() const { return extents * 2; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
};

// A sprite's entry in content/sprites/sprites.json.
struct SpriteInfo {
    std::string name;
    std::string file;           // relative to content/sprites
    int width = 0, height = 0;  // pixels it rasterises at
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};  // 0..1, origin bottom-left
};

enum class SpriteDrawMode { Simple, Tiled };
template <>
struct EnumNames<SpriteDrawMode> {
    static const std::vector<std::pair<SpriteDrawMode, const char*>>& list() {
        static const std::vector<std::pair<SpriteDrawMode, const char*>> l{{SpriteDrawMode::Simple, "simple"},
                                                                           {SpriteDrawMode::Tiled, "tiled"}};
        return l;
    }
};

// Draws one sprite at its object's world transform; a negative scale mirrors it.
class SpriteRenderer : public Component {
public:
    std::string sprite;  // a name from content/sprites/sprites.json; empty draws nothing
    Color color;
    SortingLayer sortingLayer;
    int sortingOrder = 0;
    bool flipX = false, flipY = false;
    // Tiled: the image repeats over `size` (world units), from its bottom-left corner.
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vec2 size{1, 1};

    // The drawn area in the world (zero size at the object's position when there is no sprite).
    Bounds bounds() const;
    // The sprite's image size in pixels and its pixels per world unit (zero and 100 without a sprite).
    Vec2 spriteTextureSize() const;
    float pixelsPerUnit() const;
    // The manifest entry of `sprite`, or nullptr when it has none (logged once per name).
    const SpriteInfo* info() const;
    void setSprite(std::string name) { sprite = std::move(name); }
    void setAlpha(float a) { color.a = a; }

    static void reflect(TypeBuilder<SpriteRenderer>& t);

private:
    mutable std::string resolvedName_;
    mutable SpriteInfo resolved_;
    mutable bool resolvedOk_ = false;
    mutable bool resolvedOnce_ = false;
};

// A thick polyline through its points (the bow string), in world units.
class LineRenderer : public Component {
public:
    std::vector<Vec3> points;
    bool useWorldSpace = true;  // false: points are in the object's local space
    float startWidth = 0.1f, endWidth = 0.1f;
    Color color;
    SortingLayer sortingLayer;
    int sortingOrder = 0;

    int positionCount() const { return int(points.size()); }
    // Each point is drawn: a count past kMaxPositions is held there rather than allocated.
    static constexpr int kMaxPositions = 4096;
    void setPositionCount(int n) { points.resize(size_t(std::clamp(n, 0, kMaxPositions))); }
    // Out-of-range indices are ignored (and read as the origin).
    void setPosition(int i, Vec3 p) {
        if (i >= 0 && i < positionCount()) points[size_t(i)] = p;
    }
    Vec3 getPosition(int i) const { return i >= 0 && i < positionCount() ? points[size_t(i)] : Vec3{}; }
    void setWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }
    // The points in world space.
    std::vector<Vec3> worldPoints() const;

    static void reflect(TypeBuilder<LineRenderer>& t);
};

}  // namespace qf
