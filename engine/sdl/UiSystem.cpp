/*
 * Turns touches, scripted presses and the wheel into button presses, slider drags and scrolling,
 * and answers questions about what lies under a point. Once per frame render runs the presses,
 * then the touches, then the wheel, and updates the sliders last so that they show the values just
 * set. Hit tests and rectangles read layouts from a shared cache, whose results last until its
 * next call. Between frames the state lives in fingers_, presses_ and sliders_, which
 * sceneUnloading empties because they refer to objects of the scene.
 */
#include "engine/sdl/UiSystem.h"

#include <bit>
#include <stdexcept>

#include "engine/core/EngineCore.h"
#include "engine/core/InputScript.h"
#include "engine/sdl/CameraView.h"
#include "engine/sdl/UiTap.h"
#include "platform/Input.h"

namespace qf {

namespace {

// An Image or Text must have raycastTarget set, while an enabled Button or Slider takes touches
// over its own rectangle without any graphic.
bool takesTouches(const Object& o) {
    if (auto* i = o.getComponent<Image>(); i && i->enabled() && i->raycastTarget) return true;
    if (auto* t = o.getComponent<Text>(); t && t->enabled() && t->raycastTarget) return true;
    if (auto* b = o.getComponent<Button>(); b && b->enabled()) return true;
    if (auto* s = o.getComponent<Slider>(); s && s->enabled()) return true;
    return false;
}

}  // namespace

UiSystem::UiSystem(EngineCore& engine) : engine_(engine), layout_(engine) {
    engine.setUi(this);
}

UiSystem::~UiSystem() {
    // The engine outlives its systems only briefly, but never leave it pointing here.
    try {
        // ui() may throw, and an exception leaving a destructor would end the program, so it is
        // swallowed. The comparison keeps a newer UI system registered if one has taken over.
        if (&engine_.ui() == this) engine_.setUi(nullptr);
    } catch (const std::exception&) {
    }
}

Vec2 UiSystem::toCanvas(const UiCanvasLayout& l, Vec2 p) const {
    // On a screen canvas, layout pixels are already canvas space; a world canvas needs the camera
    // and its own matrix undone.
    if (!l.world) return p;
    Vec2 w = CameraView::of(engine_).screenToWorld(p);
    Vec3 c = l.canvasToWorld.inverse().apply({w.x, w.y, 0});
    return {c.x, c.y};
}

UiSystem::Hit UiSystem::hitTest(Vec2 p, bool screenOnly) const {
    const std::vector<UiCanvasLayout>& canvases = layout_.canvases();
    // Canvases and nodes are stored in drawing order, so walking both backwards meets the topmost
    // element first. That element ends the search even if it has no control, which is how a plain
    // panel covers the buttons beneath it.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (screenOnly && it->canvas->mode == CanvasMode::World) continue;
        const UiCanvasLayout& l = *it;
        Vec2 cp = toCanvas(l, p);
        for (auto n = l.nodes.rbegin(); n != l.nodes.rend(); ++n) {
            if (!takesTouches(*n->object) || !n->contains(cp)) continue;
            Hit h;
            h.object = n->object;
            // Climbs to the nearest enabled control, so touching a label inside a button counts as
            // touching the button. Whether the control is interactable is left to the caller.
            for (Object* o = n->object; o; o = o->parent()) {
                if (auto* b = o->getComponent<Button>(); b && b->enabled()) {
                    h.button = b;
                    break;
                }
                if (auto* s = o->getComponent<Slider>(); s && s->enabled()) {
                    h.slider = s;
                    break;
                }
                if (o == &l.canvas->object()) break;
            }
            // A copy, since the cached layout may be rebuilt at the next call.
            h.node = *n;
            return h;
        }
    }
    return {};
}

bool UiSystem::pointerOverUi(Vec2 p) const {
    return hitTest(p, true).object != nullptr;
}

bool UiSystem::fingerOnUi(int id) const {
    if (engine_.hasInput() && engine_.input().padAimFinger() == id) return false;  // the right stick aims
    // Known fingers answer with what was recorded when they went down, so sliding onto or off the
    // UI later does not change the result.
    for (const Finger& f : fingers_)
        if (f.id == id) return f.onUi;
    // A finger that went down this frame, asked about before the UI has seen it.
    if (!engine_.hasInput()) return false;
    Input& in = engine_.input();
    for (int i = 0; i < in.touchCount(); ++i) {
        Touch t = in.getTouch(i);
        if (t.fingerId == id && t.phase == TouchPhase::Began) return hitTest(t.position).object != nullptr;
    }
    return false;
}

bool UiSystem::beganOnButton(int id) const {
    for (const Finger& f : fingers_)
        if (f.id == id) return f.onButton;
    // A finger that went down this frame, asked about before the UI has seen it.
    if (!engine_.hasInput()) return false;
    Input& in = engine_.input();
    for (int i = 0; i < in.touchCount(); ++i) {
        Touch t = in.getTouch(i);
        if (t.fingerId != id || t.phase != TouchPhase::Began) continue;
        Hit h = hitTest(t.position);
        return h.button && h.button->interactable && h.button->isActiveAndEnabled();
    }
    return false;
}

bool UiSystem::tapReaches(const Button& b) const {
    if (!b.isActiveAndEnabled()) return false;
    Vec2 lo, hi;
    if (!screenRect(b.object(), lo, hi)) return false;
    // Tests just the centre of the button's screen box, and the button itself must be what is hit:
    // a panel or another control over that point makes this false.
    return hitTest((lo + hi) * 0.5f).button == &b;
}

bool UiSystem::tapReaches(const Slider& s) const {
    if (!s.isActiveAndEnabled()) return false;
    Vec2 lo, hi;
    if (!screenRect(s.object(), lo, hi)) return false;
    return hitTest((lo + hi) * 0.5f).slider == &s;
}

bool touchBeganOnButton(Engine& engine, int fingerId) {
    return engine.hasUi() && engine.ui().beganOnButton(fingerId);
}

bool UiSystem::screenRect(const Object& o, Vec2& min, Vec2& max) const {
    const UiCanvasLayout* l;
    const UiNode* n;
    if (!layout_.locate(o, l, n)) return false;
    CameraView view = l->world ? CameraView::of(engine_) : CameraView{};
    // All four corners are mapped because a turned rectangle has its extremes at any of them; the
    // result is the upright box around it.
    Vec2 corners[4] = {n->min, {n->max.x, n->min.y}, {n->min.x, n->max.y}, n->max};
    for (int i = 0; i < 4; ++i) {
        Vec3 q = n->toCanvas.apply({corners[i].x, corners[i].y, 0});
        Vec2 s{q.x, q.y};
        if (l->world) {
            Vec3 w = l->canvasToWorld.apply(q);
            s = view.worldToScreen({w.x, w.y});
        }
        if (i == 0) min = max = s;
        min = {std::min(min.x, s.x), std::min(min.y, s.y)};
        max = {std::max(max.x, s.x), std::max(max.y, s.y)};
    }
    return true;
}

Button& UiSystem::findButton(const std::string& name) const {
    // The leading slash is dropped for the path comparison only; names are compared with the text
    // as given.
    std::string path = !name.empty() && name[0] == '/' ? name.substr(1) : name;
    std::vector<Button*> byPath, byName;
    for (Button* b : engine_.findObjectsOfType<Button>()) {
        if (!b->isActiveAndEnabled()) continue;
        if (engine_.pathOf(b->object()) == path) byPath.push_back(b);
        if (b->object().name() == name) byName.push_back(b);
    }
    // A unique path wins over names, so "Menu/Play" finds its button even when several are called
    // "Play".
    if (byPath.size() == 1) return *byPath[0];
    if (byName.size() == 1) return *byName[0];
    if (byName.empty())
        throw std::runtime_error("press \"" + name + "\": no active button has that path or name");
    std::string list;
    for (Button* b : byName) list += (list.empty() ? "" : ", ") + engine_.pathOf(b->object());
    throw std::runtime_error("press \"" + name + "\": " + std::to_string(byName.size()) +
                             " active buttons bear that name (" + list + "); give its path");
}

bool UiSystem::scriptEvent(EngineCore& e, const ScriptEvent& ev) {
    if (ev.kind != "press") return false;
    Button& b = findButton(ev.data.get<std::string>());
    TapInjector* tap = e.hasInput() ? dynamic_cast<TapInjector*>(&e.input()) : nullptr;
    Vec2 min, max;
    // With an injector the tap enters as input at the button's centre, and so meets whatever
    // covers it. Without one the press is queued for this button directly, with no hit test.
    if (tap && screenRect(b.object(), min, max))
        tap->injectTap((min + max) * 0.5f);
    else
        presses_.push_back({Ref<Button>(b), false});
    return true;
}

void UiSystem::handlePresses() {
    // A press goes down at the first UI pass after its line and comes up at the next.
    if (presses_.empty()) return;
    // Due buttons are collected first and pressed after the erase, because a press can run code
    // that reaches presses_ again, for instance by unloading the scene.
    std::vector<Ref<Button>> due;
    std::erase_if(presses_, [&](Press& p) {
        Button* b = p.button.get();
        if (!b) return true;
        if (!p.down) {
            p.down = true;
            b->setHeld(true);
            return false;
        }
        due.push_back(p.button);
        return true;
    });
    // Each reference is resolved again here, as an earlier press may have removed the button.
    for (auto& r : due)
        if (Button* b = r.get()) {
            b->setHeld(false);
            b->press();
        }
}

void UiSystem::drag(Slider& s, Vec2 p) const {
    const UiCanvasLayout* l;
    const UiNode* node;
    if (!layout_.locate(s.object(), l, node)) return;
    Vec2 cp = toCanvas(*l, p);
    Vec3 local = node->toCanvas.inverse().apply({cp.x, cp.y, 0});
    float w = node->max.x - node->min.x;
    // For a rectangle from -100 to 100, a touch at local x 50 gives 150 / 200 = 0.75. A zero width
    // is skipped to avoid the division.
    if (w > 0) s.setNormalizedValue(clamp((local.x - node->min.x) / w, 0, 1));
}

void UiSystem::handleTouches() {
    if (!engine_.hasInput()) {
        fingers_.clear();
        return;
    }
    Input& in = engine_.input();
    int count = in.touchCount();
    if (count == 0 && fingers_.empty()) return;  // no finger down, none to let go
    // Fingers still touching are marked again in the loop; those left unmarked are dropped at the
    // end, even if no Ended phase was ever reported.
    for (Finger& f : fingers_) f.seen = false;
    std::vector<Button*> clicked;
    int padFinger = in.padAimFinger();
    for (int i = 0; i < count; ++i) {
        Touch t = in.getTouch(i);
        if (t.fingerId == padFinger) continue;  // the right stick's aiming finger presses nothing
        auto it = std::find_if(fingers_.begin(), fingers_.end(),
                               [&](const Finger& f) { return f.id == t.fingerId; });
        if (it == fingers_.end()) {
            // Only a finger that goes down now can start a press or a drag.
            if (t.phase != TouchPhase::Began) continue;
            Finger f;
            f.id = t.fingerId;
            f.seen = true;
            Hit h = hitTest(t.position);
            f.onUi = h.object != nullptr;
            // Kept apart from f.button, which scrolling clears, so beganOnButton goes on answering
            // for the whole touch.
            f.onButton = h.button && h.button->interactable;
            if (h.button && h.button->interactable) {
                f.button = h.button;
                h.button->setHeld(true);
            } else if (h.slider && h.slider->interactable) {
                f.slider = h.slider;
                drag(*h.slider, t.position);
            }
            // Told about touches on buttons too: the same finger may press or scroll until it
            // passes the area's threshold.
            scroller_.began(f.id, h.object, t.position);
            fingers_.push_back(f);
            continue;
        }
        Finger& f = *it;
        f.seen = true;
        bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
        // Past the threshold a finger scrolls its viewport and no longer presses what it began on.
        if (t.phase != TouchPhase::Cancelled && scroller_.moved(f.id, t.position)) {
            if (Button* b = f.button.get()) b->setHeld(false);
            f.button = {};
        }
        // Comes after moved, so the movement that arrives with the lift still scrolls.
        if (up) scroller_.ended(f.id);
        if (Slider* s = f.slider.get(); s && s->interactable && t.phase != TouchPhase::Cancelled)
            drag(*s, t.position);
        if (Button* b = f.button.get()) {
            // Sliding off the button releases it and sliding back holds it again. A click needs
            // the finger to end while over it; a cancelled touch never clicks.
            bool over = hitTest(t.position).button == b;
            b->setHeld(over && !up);
            if (t.phase == TouchPhase::Ended && over) clicked.push_back(b);
        }
        // Unmarks a lifted finger so that the sweep below removes it.
        if (up) f.seen = false;
    }
    std::erase_if(fingers_, [this](const Finger& f) {
        if (f.seen) return false;
        scroller_.ended(f.id);
        if (Button* b = f.button.get()) b->setHeld(false);
        return true;
    });
    // Bindings run last: they may change the UI that the other fingers are tested against.
    std::vector<Ref<Button>> refs(clicked.begin(), clicked.end());
    // A press may destroy a button still waiting in this list, hence references checked one by
    // one.
    for (auto& r : refs)
        if (Button* b = r.get()) b->press();
}

// True while neither the slider's inputs nor the outputs last written have changed, so a script
// that overwrites fillAmount or anchor.x gets it corrected. Comparing bits lets a NaN equal
// itself, which an ordinary comparison would not.
bool UiSystem::LiveSlider::holds() const {
    const Slider& s = *slider;
    auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    return settled && bits(s.value) == value && bits(s.minValue) == minValue &&
           bits(s.maxValue) == maxValue && s.wholeNumbers == wholeNumbers && s.fillRect.handle() == fillRef &&
           s.handleRect.handle() == handleRef && (!image || bits(image->fillAmount) == written) &&
           (!rect || bits(rect->anchor.x) == written);
}

void UiSystem::updateSliders() {
    // The live sliders and the parts they drive, found again only when the scene's structure changes
    // (or a script points a slider at other parts).
    if (slidersVersion_ != engine_.structureVersion()) {
        slidersVersion_ = engine_.structureVersion();
        // Entries hold raw pointers, so they must be rebuilt before use whenever the structure
        // version moves.
        sliders_.clear();
        for (Slider* s : engine_.findObjectsOfType<Slider>()) sliders_.emplace_back().slider = s;
    }
    for (LiveSlider& l : sliders_) {
        if (l.holds()) continue;
        Slider* s = l.slider;
        uint32_t before = std::bit_cast<uint32_t>(s->value);
        // Scripts can write the public value field directly, so it is clamped here, without
        // running bindings.
        s->setValueWithoutNotify(s->value);
        float t = s->normalizedValue();
        // Components are looked up again only for a new part or on the first pass, as the look-up
        // costs more than the comparison.
        if (Object* f = s->fillRect.get(); f != l.fill || !l.partsFound) {
            l.fill = f;
            l.image = f ? f->getComponent<Image>() : nullptr;
        }
        if (Object* h = s->handleRect.get(); h != l.handle || !l.partsFound) {
            l.handle = h;
            l.rect = h ? h->getComponent<RectTransform>() : nullptr;
        }
        l.partsFound = true;
        if (l.image) l.image->fillAmount = t;
        if (l.rect) l.rect->anchor.x = t;
        l.value = std::bit_cast<uint32_t>(s->value);
        // If clamping altered the value, the entry stays unsettled for one more pass: 12 with a
        // maximum of 10 becomes 10 now, and the next pass finds 10 unchanged and settles.
        l.settled = l.value == before;
        l.minValue = std::bit_cast<uint32_t>(s->minValue);
        l.maxValue = std::bit_cast<uint32_t>(s->maxValue);
        l.wholeNumbers = s->wholeNumbers;
        l.fillRef = s->fillRect.handle();
        l.handleRef = s->handleRect.handle();
        l.written = std::bit_cast<uint32_t>(t);
    }
}

// Presses queued by a script go first, so they take effect before this frame's touches are tested.
void UiSystem::render(EngineCore&) {
    handlePresses();
    handleTouches();
    if (engine_.hasInput()) {
        Input& in = engine_.input();
        if (Vec2 w = in.wheelNotches(); w != Vec2{})
            scroller_.wheel(hitTest(in.wheelPosition(), true).object, w);
    }
    updateSliders();
}

void UiSystem::sceneUnloading(EngineCore&) {
    fingers_.clear();
    presses_.clear();
    scroller_.clear();
    layout_.clear();
    sliders_.clear();
    // Set to the largest value, a version the engine is not expected to reach, so the next update
    // searches for sliders afresh.
    slidersVersion_ = ~uint64_t(0);
}

}  // namespace qf
