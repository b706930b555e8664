#include "engine/sdl/UiLayout.h"

#include <algorithm>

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

bool locateNode(const Object& o, UiCanvasLayout& canvas, UiNode& node) {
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
    return true;
}

}  // namespace qf
