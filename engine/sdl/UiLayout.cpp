#include "engine/sdl/UiLayout.h"

#include <algorithm>
#include <cstring>

#include "engine/core/EngineCore.h"
#include "engine/sdl/UiScroll.h"
#include "platform/Input.h"
#include "platform/UI.h"

namespace qf {

bool UiNode::contains(Vec2 p) const {
    if (clipped && (p.x < clipMin.x || p.x > clipMax.x || p.y < clipMin.y || p.y > clipMax.y)) return false;
    Vec3 local = toCanvas.inverse().apply({p.x, p.y, 0});
    return local.x >= min.x && local.x <= max.x && local.y >= min.y && local.y <= max.y;
}

Vec2 UiNode::centerInCanvas() const {
    Vec3 c = toCanvas.apply({(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, 0});
    return {c.x, c.y};
}

const UiNode* UiCanvasLayout::find(const Object& o) const {
    for (const UiNode& n : nodes)
        if (n.object == &o) return &n;
    return nullptr;
}

namespace {

UiNode childNode(const UiNode& parent, Object& o) {
    UiNode n;
    n.object = &o;
    Vec3 pos = o.localPosition();
    Vec3 scale = o.localScale();
    if (auto* rt = o.getComponent<RectTransform>()) {
        Vec2 size = parent.max - parent.min;
        Vec2 anchor = parent.min + Vec2{rt->anchor.x * size.x, rt->anchor.y * size.y};
        n.toCanvas =
            parent.toCanvas * Affine::trs({anchor.x + pos.x, anchor.y + pos.y, 0}, o.localRotation(), scale);
        n.min = {-rt->pivot.x * rt->size.x, -rt->pivot.y * rt->size.y};
        n.max = {(1 - rt->pivot.x) * rt->size.x, (1 - rt->pivot.y) * rt->size.y};
    } else {
        // A plain object: an offset in pixels that passes its parent's rectangle on to its children.
        n.toCanvas = parent.toCanvas * Affine::trs({pos.x, pos.y, 0}, o.localRotation(), scale);
        float sx = scale.x != 0 ? scale.x : 1, sy = scale.y != 0 ? scale.y : 1;
        n.min = {(parent.min.x - pos.x) / sx, (parent.min.y - pos.y) / sy};
        n.max = {(parent.max.x - pos.x) / sx, (parent.max.y - pos.y) / sy};
    }
    clipChild(parent, n);
    return n;
}

void layoutChildren(const UiNode& parent, std::vector<UiNode>& out) {
    Object& p = *parent.object;
    for (size_t i = 0; i < p.childCount(); ++i) {
        Object& o = *p.child(i);
        if (!o.activeInHierarchy() || o.isRemoved()) continue;
        UiNode n = childNode(parent, o);
        out.push_back(n);
        layoutChildren(n, out);
    }
}

}  // namespace

std::vector<Canvas*> rootCanvases(EngineCore& engine) {
    // From the canvases' own list, not a walk of the whole scene: the ones a walk from the roots would
    // stop at (the object's first canvas, enabled, with no enabled canvas above it), in scene order.
    struct Found {
        Canvas* canvas;
        std::vector<int> place;  // sibling indices from the scene root down
    };
    std::vector<Found> found;
    for (Canvas* c : engine.findObjectsOfType<Canvas>()) {
        Object& o = c->object();
        if (!c->enabled() || o.getComponent<Canvas>() != c) continue;
        bool top = true;
        for (Object* p = o.parent(); p && top; p = p->parent()) {
            if (!p->activeInHierarchy() || p->isRemoved()) top = false;
            if (auto* pc = p->getComponent<Canvas>(); pc && pc->enabled()) top = false;
        }
        if (!top) continue;
        Found f{c, {}};
        for (const Object* p = &o; p; p = p->parent()) f.place.push_back(p->siblingIndex());
        std::reverse(f.place.begin(), f.place.end());
        found.push_back(std::move(f));
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.place < b.place; });
    std::vector<Canvas*> out;
    out.reserve(found.size());
    for (const Found& f : found) out.push_back(f.canvas);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        bool wa = a->mode == CanvasMode::World, wb = b->mode == CanvasMode::World;
        if (wa != wb) return wa;  // world canvases first: they draw under the screen's
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

namespace {

// The canvas and its own node, without the children.
UiCanvasLayout canvasRoot(Canvas& canvas) {
    UiCanvasLayout l;
    l.canvas = &canvas;
    l.world = canvas.mode == CanvasMode::World;
    Object& o = canvas.object();
    UiNode root;
    root.object = &o;
    if (l.world) {
        l.canvasToWorld = o.worldMatrix();
        if (auto* rt = o.getComponent<RectTransform>()) {
            root.min = {-rt->pivot.x * rt->size.x, -rt->pivot.y * rt->size.y};
            root.max = {(1 - rt->pivot.x) * rt->size.x, (1 - rt->pivot.y) * rt->size.y};
        }
        // A carrier turned to face the other way (negative x scale somewhere above) would mirror bars and
        // text; mirror the canvas back about its own centre so it reads left to right where it stands.
        if (l.canvasToWorld.determinant() < 0) {
            Affine unmirror;
            unmirror.a = -1;
            unmirror.tx = root.min.x + root.max.x;
            l.canvasToWorld = l.canvasToWorld * unmirror;
        }
    } else {
        root.max = {kLayoutWidth, kLayoutHeight};
    }
    l.nodes.push_back(root);
    return l;
}

}  // namespace

UiCanvasLayout layoutCanvas(Canvas& canvas) {
    UiCanvasLayout l = canvasRoot(canvas);
    UiNode root = l.nodes.front();
    layoutChildren(root, l.nodes);
    return l;
}

bool locateNode(const Object& o, UiCanvasLayout& canvas, UiNode& node, std::vector<const Object*>* seen) {
    // The path from the object up to the scene root; the topmost enabled canvas on it is the drawn one.
    std::vector<Object*> path;
    size_t top = 0;
    Canvas* root = nullptr;
    for (Object* p = const_cast<Object*>(&o); p; p = p->parent()) {
        if (!p->activeInHierarchy() || p->isRemoved() || !p->inScene()) return false;
        path.push_back(p);
        if (auto* c = p->getComponent<Canvas>(); c && c->enabled()) {
            root = c;
            top = path.size() - 1;
        }
    }
    if (!root) return false;
    canvas = canvasRoot(*root);
    UiNode n = canvas.nodes.front();
    for (size_t i = top; i-- > 0;) n = childNode(n, *path[i]);
    node = n;
    if (seen) seen->assign(path.begin(), path.end());
    return true;
}

UiLayoutCache::Watch UiLayoutCache::Watch::of(const Object& o) {
    Watch w;
    w.object = &o;
    w.rect = o.getComponent<RectTransform>();
    Vec3 p = o.localPosition(), s = o.localScale();
    float r = o.localRotation();
    Vec2 anchor, pivot, size;
    if (w.rect) anchor = w.rect->anchor, pivot = w.rect->pivot, size = w.rect->size;
    float v[13] = {p.x, p.y, p.z, r, s.x, s.y, s.z, anchor.x, anchor.y, pivot.x, pivot.y, size.x, size.y};
    std::memcpy(w.at, v, sizeof v);
    return w;
}

bool UiLayoutCache::Watch::holds() const {
    // The object and its rectangle are alive: their removal changes the structure version first.
    Vec3 p = object->localPosition(), s = object->localScale();
    float r = object->localRotation();
    Vec2 anchor, pivot, size;
    if (rect) anchor = rect->anchor, pivot = rect->pivot, size = rect->size;
    float v[13] = {p.x, p.y, p.z, r, s.x, s.y, s.z, anchor.x, anchor.y, pivot.x, pivot.y, size.x, size.y};
    return std::memcmp(at, v, sizeof v) == 0;  // bit for bit: the same inputs give the same layout
}

bool UiLayoutCache::holds(const std::vector<Watch>& watches) {
    for (const Watch& w : watches)
        if (!w.holds()) return false;
    return true;
}

bool UiLayoutCache::structureHolds(uint64_t& seen) {
    uint64_t now = engine_.structureVersion();
    if (seen == now) return true;
    seen = now;
    return false;
}

void UiLayoutCache::clear() {
    located_.clear();
    locatedVersion_ = laidVersion_ = ~uint64_t(0);
    laidValid_ = false;
    laid_.clear();
    laidKeys_.clear();
    laidWatches_.clear();
}

bool UiLayoutCache::locate(const Object& o, const UiCanvasLayout*& canvas, const UiNode*& node) {
    if (!structureHolds(locatedVersion_)) located_.clear();
    auto [it, added] = located_.try_emplace(&o);
    Located& l = it->second;
    if (!added && int(l.canvas.canvas->mode) == l.mode && holds(l.watches)) {
        canvas = &l.canvas;
        node = &l.node;
        return true;
    }
    std::vector<const Object*> path;
    if (!locateNode(o, l.canvas, l.node, &path)) {
        located_.erase(it);
        return false;
    }
    l.mode = int(l.canvas.canvas->mode);
    l.watches.clear();
    l.watches.reserve(path.size());
    for (const Object* p : path) l.watches.push_back(Watch::of(*p));
    canvas = &l.canvas;
    node = &l.node;
    return true;
}

const std::vector<UiCanvasLayout>& UiLayoutCache::canvases() {
    bool fresh = structureHolds(laidVersion_) && laidValid_;
    for (size_t i = 0; fresh && i < laid_.size(); ++i)
        fresh = int(laid_[i].canvas->mode) == laidKeys_[i].mode &&
                laid_[i].canvas->sortingOrder == laidKeys_[i].sortingOrder;
    if (fresh && holds(laidWatches_)) return laid_;
    laid_.clear();
    laidKeys_.clear();
    laidWatches_.clear();
    for (Canvas* c : rootCanvases(engine_)) {
        laid_.push_back(layoutCanvas(*c));
        laidKeys_.push_back({int(c->mode), c->sortingOrder});
        // A world canvas sits where the objects above it put it.
        for (const Object* p = c->object().parent(); p; p = p->parent())
            laidWatches_.push_back(Watch::of(*p));
        for (const UiNode& n : laid_.back().nodes) laidWatches_.push_back(Watch::of(*n.object));
    }
    laidValid_ = true;
    return laid_;
}

}  // namespace qf
