/*
 * Moves a content object behind a viewport and works out the box that clips what lies inside it.
 * scrollTo limits the offset to what maxScroll allows, stores it in scrolled, and apply turns it
 * into the content's position. UiScroller feeds it from drags, keeping one record per finger from
 * began to ended, and also passes on wheel notches. The clip travels separately: clipChild copies
 * it from parent to child during layout, so a parent's node must be complete before its
 * children's.
 */
#include "engine/sdl/UiScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineCore.h"
#include "platform/Object.h"
#include "platform/Registry.h"
#include "platform/UI.h"

namespace qf {

QF_REGISTER(ScrollArea)

void ScrollArea::reflect(TypeBuilder<ScrollArea>& t) {
    QF_FIELDS(t, content, horizontal, vertical, wheelStep, dragThreshold, scrolled);
}

namespace {

Vec2 rectSize(const Object* o) {
    if (!o) return {};
    auto* rt = o->getComponent<RectTransform>();
    return rt ? rt->size : Vec2{};
}

// An object counts as below itself, so a focused button that is itself the content passes.
bool isBelow(const Object& o, const Object& ancestor) {
    for (const Object* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

// The corners of a node's rectangle, mapped by `m` from its local space; their bounding box.
void boundsOf(const UiNode& n, const Affine& m, Vec2& lo, Vec2& hi) {
    Vec2 corners[4] = {n.min, {n.max.x, n.min.y}, {n.min.x, n.max.y}, n.max};
    for (int i = 0; i < 4; ++i) {
        Vec3 q = m.apply({corners[i].x, corners[i].y, 0});
        if (i == 0) lo = hi = {q.x, q.y};
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
}

}  // namespace

Vec2 ScrollArea::maxScroll() const {
    Vec2 c = rectSize(content.get()), v = rectSize(&object());
    // Content smaller than the viewport gives 0, not a negative range, and so does an axis that is
    // switched off.
    return {horizontal ? std::max(0.0f, c.x - v.x) : 0, vertical ? std::max(0.0f, c.y - v.y) : 0};
}

void ScrollArea::scrollTo(Vec2 to) {
    Vec2 most = maxScroll();
    scrolled = {clamp(to.x, 0, most.x), clamp(to.y, 0, most.y)};
    apply();
}

void ScrollArea::apply() {
    Object* c = content.get();
    if (!c) return;
    // The resting position is taken once, before the first move. Taking it again later would add
    // the scroll to itself.
    if (!placed_) {
        origin_ = c->localPosition().xy();
        placed_ = true;
    }
    Vec3 p = c->localPosition();
    // Canvas y grows upwards, so a positive scrolled.y lifts the content: origin y 100 with 30
    // scrolled puts it at 130. The x axis runs the other way.
    c->setLocalPosition({origin_.x - scrolled.x, origin_.y + scrolled.y, p.z});
}

void ScrollArea::start() {
    if (Object* p = object().parent()) focus_ = p->getComponentInParent<ButtonFocus>();
    scrollTo(scrolled);
}

void ScrollArea::lateUpdate() {
    showFocused();
}

void ScrollArea::showFocused() {
    auto* focus = focus_.get();
    Button* b = focus ? focus->focused() : nullptr;
    // Acts on a change of focus alone, so the player can scroll away from the focused button
    // without being pulled back to it.
    if (b == shown_.get()) return;
    shown_ = b ? Ref<Button>(*b) : Ref<Button>();
    Object* c = content.get();
    if (!b || !c || !isBelow(b->object(), *c)) return;
    UiCanvasLayout canvas;
    UiNode view, node;
    if (!locateNode(object(), canvas, view) || !locateNode(b->object(), canvas, node)) return;
    // The button's rectangle in the viewport's own space.
    Vec2 lo, hi;
    boundsOf(node, view.toCanvas.inverse() * node.toCanvas, lo, hi);
    const float margin = 16;
    Vec2 by;
    // With view.max.y 200 and hi.y 230, the button sticks out by 30 and the scroll asked for is
    // -46, margin included. For a button too big for the viewport the later test wins, which
    // favours its bottom and left edges.
    if (hi.y > view.max.y) by.y = -(hi.y - view.max.y + margin);
    if (lo.y < view.min.y) by.y = view.min.y - lo.y + margin;
    if (hi.x > view.max.x) by.x = hi.x - view.max.x + margin;
    if (lo.x < view.min.x) by.x = -(view.min.x - lo.x + margin);
    if (by != Vec2{}) scrollBy(by);
}

void clipChild(const UiNode& parent, UiNode& child) {
    child.clipped = parent.clipped;
    child.clipMin = parent.clipMin;
    child.clipMax = parent.clipMax;
    auto* area = parent.object ? parent.object->getComponent<ScrollArea>() : nullptr;
    if (!area || !area->enabled()) return;
    Vec2 lo, hi;
    boundsOf(parent, parent.toCanvas, lo, hi);
    // Nested areas intersect: an inner box from 0 to 100 under an outer one from 50 to 200 leaves
    // 50 to 100.
    if (child.clipped) {
        lo = {std::max(lo.x, child.clipMin.x), std::max(lo.y, child.clipMin.y)};
        hi = {std::min(hi.x, child.clipMax.x), std::min(hi.y, child.clipMax.y)};
    }
    child.clipped = true;
    child.clipMin = lo;
    child.clipMax = hi;
}

bool showsThroughClip(const UiNode& n) {
    if (!n.clipped) return true;
    Vec2 lo, hi;
    boundsOf(n, n.toCanvas, lo, hi);
    return lo.x < n.clipMax.x && hi.x > n.clipMin.x && lo.y < n.clipMax.y && hi.y > n.clipMin.y;
}

SDL_Rect clipInTarget(const UiNode& n, const Affine& canvasToTarget) {
    UiNode box;
    box.min = n.clipMin;
    box.max = n.clipMax;
    Vec2 lo, hi;
    boundsOf(box, canvasToTarget, lo, hi);
    // Both edges are rounded and the size is taken from them, so two boxes sharing an edge meet on
    // the same pixel. From 10.4 to 20.6 gives x 10 and width 11.
    int x0 = int(std::lround(lo.x)), y0 = int(std::lround(lo.y));
    return {x0, y0, std::max(0, int(std::lround(hi.x)) - x0), std::max(0, int(std::lround(hi.y)) - y0)};
}

void UiScroller::began(int finger, Object* hit, Vec2 p) {
    // Drops any record left under this finger id, so moved finds at most one.
    ended(finger);
    auto* area = hit ? hit->getComponentInParent<ScrollArea>() : nullptr;
    if (!area || !area->isActiveAndEnabled()) return;
    drags_.push_back({finger, Ref<ScrollArea>(*area), p, area->scrolled, false});
}

bool UiScroller::moved(int finger, Vec2 p) {
    auto it = std::find_if(drags_.begin(), drags_.end(), [&](const Drag& d) { return d.finger == finger; });
    if (it == drags_.end()) return false;
    ScrollArea* area = it->area.get();
    if (!area || !area->isActiveAndEnabled()) {
        drags_.erase(it);
        return false;
    }
    Vec2 d = p - it->start;
    if (!it->scrolling) {
        // Distance counts only along the axes that scroll: in a vertical area, 40 pixels sideways
        // and 6 down measure 6.
        float along = std::sqrt((area->horizontal ? d.x * d.x : 0) + (area->vertical ? d.y * d.y : 0));
        if (along < area->dragThreshold) return false;
        it->scrolling = true;
    }
    // The content follows the finger: dragging up moves it up, dragging left moves it left.
    UiCanvasLayout canvas;
    UiNode view;
    // Turns the movement into the area's own units, without its translation: under a scale of 2, a
    // 20 pixel drag scrolls 10.
    if (locateNode(area->object(), canvas, view)) d = view.toCanvas.inverse().applyVector(d);
    // Measured from where the drag began, not from the last move, so the content stays under the
    // finger again after it was pulled past an end and back.
    area->scrollTo(it->startScrolled + Vec2{-d.x, d.y});
    return true;
}

void UiScroller::ended(int finger) {
    std::erase_if(drags_, [&](const Drag& d) { return d.finger == finger; });
}

void UiScroller::wheel(Object* hit, Vec2 notches) {
    auto* area = hit ? hit->getComponentInParent<ScrollArea>() : nullptr;
    if (!area || !area->isActiveAndEnabled()) return;
    // A notch away from the player shows what lies above (or, in a row, to the left).
    Vec2 by{notches.x * area->wheelStep, -notches.y * area->wheelStep};
    // A row has no vertical travel, so the ordinary wheel drives it sideways: notches.y of -1 with
    // a wheelStep of 40 scrolls 40 to the right.
    if (area->horizontal && !area->vertical) by = {by.x - notches.y * area->wheelStep, 0};
    area->scrollBy(by);
}

}  // namespace qf
