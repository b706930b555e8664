#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/EngineCore.h"
#include "platform/Input.h"
#include "platform/Registry.h"
#include "platform/ScrollArea.h"
#include "platform/UI.h"

namespace qf {

QF_REGISTER(ButtonFocus)

void ButtonFocus::reflect(TypeBuilder<ButtonFocus>& t) {
    QF_FIELDS(t, back);
}

namespace {
bool took(Input& in, std::initializer_list<const char*> keys) {
    bool any = false;
    for (const char* k : keys) any = in.takeKeyPress(k) || any;  // take every alias of this press
    return any;
}

bool usable(const Button* b) {
    return b && b->interactable && b->isActiveAndEnabled();
}
bool usable(const Slider* s) {
    return s && s->interactable && s->isActiveAndEnabled();
}
}  // namespace

std::vector<Slider*> ButtonFocus::sliders() const {
    std::vector<Slider*> out;
    for (Slider* s : object().getComponentsInChildren<Slider>())
        if (usable(s) && (!engine().hasUi() || engine().ui().tapReaches(*s))) out.push_back(s);
    return out;
}

void ButtonFocus::focusSlider(Slider* s) {
    focus(nullptr);
    slider_ = s ? Ref<Slider>(*s) : Ref<Slider>();
    if (s) s->setFocused(true);
}

bool ButtonFocus::reachable(const Button& b) const {
    if (!usable(&b)) return false;
    return !engine().hasUi() || engine().ui().tapReaches(b);
}

std::vector<Button*> ButtonFocus::buttons() const {
    std::vector<Button*> out;
    // From inside a list, a row scrolled out of view is still a choice (focusing it scrolls it in) while
    // some row of that list is in view and uncovered; from outside, only the rows in view are, so the
    // focus enters a list where the player sees it.
    std::vector<const Object*> lists;  // lists with a row in view
    auto listOf = [](const Button& b) -> const Object* {
        for (const Object* o = b.object().parent(); o; o = o->parent())
            if (o->getComponent<ScrollArea>()) return o;
        return nullptr;
    };
    const Button* current = focused_.get();
    const Object* currentList = current ? listOf(*current) : nullptr;
    std::vector<Button*> all = object().getComponentsInChildren<Button>();
    for (Button* b : all)
        if (const Object* l = listOf(*b);
            l && l == currentList && reachable(*b) && std::find(lists.begin(), lists.end(), l) == lists.end())
            lists.push_back(l);
    for (Button* b : all) {
        const Object* l = listOf(*b);
        bool inShownList = l && usable(b) && std::find(lists.begin(), lists.end(), l) != lists.end();
        if (inShownList || reachable(*b)) out.push_back(b);
    }
    return out;
}

void ButtonFocus::focus(Button* b) {
    if (Button* old = focused_.get()) old->setFocused(false);
    if (Slider* old = slider_.get()) old->setFocused(false);
    slider_ = Ref<Slider>();
    focused_ = b ? Ref<Button>(*b) : Ref<Button>();
    if (b) b->setFocused(true);
}

Object* ButtonFocus::nearest(const std::vector<Object*>& list, const Object& from, Vec2 dir) const {
    if (!engine().hasUi()) return nullptr;
    UiService& ui = engine().ui();
    Vec2 flo, fhi;
    if (!ui.screenRect(from, flo, fhi)) return nullptr;
    Vec2 at = (flo + fhi) * 0.5f;
    Vec2 side{dir.y, -dir.x};  // across the way asked
    auto project = [](Vec2 lo, Vec2 hi, Vec2 axis, float& a, float& b) {
        float p = lo.x * axis.x + lo.y * axis.y, q = hi.x * axis.x + hi.y * axis.y;
        a = std::min(p, q), b = std::max(p, q);
    };
    float fa, fb, fn, ff;
    project(flo, fhi, side, fa, fb);
    project(flo, fhi, dir, fn, ff);
    // The nearest one that way, keeping to its row or column (how far apart the two lie across the way,
    // edge to edge, so that a wide slider lines up with the buttons under it); with none that way, the
    // farthest one back along the same line (the focus wraps round a list).
    Object *ahead = nullptr, *wrap = nullptr;
    float bestAhead = std::numeric_limits<float>::max(), bestWrap = bestAhead;
    for (Object* o : list) {
        Vec2 lo, hi;
        if (o == &from || !ui.screenRect(*o, lo, hi)) continue;
        Vec2 v = (lo + hi) * 0.5f - at;
        float along = v.x * dir.x + v.y * dir.y;
        float ca, cb, cn, cf;
        project(lo, hi, side, ca, cb);
        project(lo, hi, dir, cn, cf);
        float gap = std::max(0.0f, std::max(ca - fb, fa - cb));
        float offset = std::fabs(v.x * side.x + v.y * side.y);
        // Wholly beyond this one's edge that way, and within about 60 degrees of the way asked: a button
        // far off to the side is not "below".
        if (cn > ff - 4 && along > 0.5f * gap) {
            float score = along + 3 * gap + 0.1f * offset;
            if (score < bestAhead) bestAhead = score, ahead = o;
        } else if (cf < fn + 4 && -along > 0.5f * gap) {
            float score = along + 3 * gap + 0.1f * offset;  // most negative along, least across
            if (score < bestWrap) bestWrap = score, wrap = o;
        }
    }
    return ahead ? ahead : wrap;
}

void ButtonFocus::onEnable() {
    shownFrame_ = engine().time().frameCount;
    focus(nullptr);
}

void ButtonFocus::onDisable() {
    focus(nullptr);
}

void ButtonFocus::update() {
    // The cheap test every frame; whether a tap still reaches the focused control is asked only when the
    // panel shows, after a press and when a key arrives.
    Button* current = focused_.get();
    Slider* slider = slider_.get();
    bool recheck = !(usable(current) || usable(slider)) || recheck_;
    recheck_ = false;
    Input* in = engine().hasInput() ? &engine().input() : nullptr;
    // The key that showed the panel does not also act on it.
    bool keys = in && shownFrame_ != engine().time().frameCount && in->anyKeyPressed();
    int move = 0;  // 1 up, 2 down, 3 left, 4 right
    bool confirm = false, goBack = false;
    if (keys) {
        if (took(*in, {"up", "w", "gamepad dpup"})) move = 1;
        if (took(*in, {"down", "s", "gamepad dpdown"})) move = 2;
        if (took(*in, {"left", "a", "gamepad dpleft"})) move = 3;
        if (took(*in, {"right", "d", "gamepad dpright"})) move = 4;
        confirm = took(*in, {"return", "keypad enter", "space", "gamepad a"});
        if (!confirm) goBack = took(*in, {"gamepad b", "backspace"});
    }
    // A finger or a click hides the focus: its ring would mark a button the player is not using.
    bool touched = false;
    for (int i = 0; in && i < in->touchCount() && !touched; ++i)
        touched = in->getTouch(i).phase == TouchPhase::Began;
    if (touched) {
        pointing_ = true;
        focus(nullptr);
        return;
    }
    if (pointing_) {
        if (!move && !confirm && !goBack) return;
        // The first key after the pointer only shows where the focus is.
        pointing_ = false;
        move = 0, confirm = goBack = false;
        focus(nullptr);
        current = nullptr, slider = nullptr;
    }
    if (!recheck && !move && !confirm && !goBack) return;
    std::vector<Button*> list = buttons();
    std::vector<Slider*> bars = sliders();
    if (list.empty() && bars.empty()) {
        focus(nullptr);
        return;
    }
    bool onSlider = slider && std::find(bars.begin(), bars.end(), slider) != bars.end();
    if (!onSlider && std::find(list.begin(), list.end(), current) == list.end()) {
        if (list.empty())
            focusSlider(slider = bars.front()), onSlider = true;
        else
            focus(current = list.front());
        if (move) move = 0;  // the first key only shows where the focus is
    }
    // Left and right move a focused slider a tenth of its range.
    if (onSlider && (move == 3 || move == 4)) {
        float step = (slider->maxValue - slider->minValue) / 10;
        if (slider->wholeNumbers) step = std::max(1.0f, std::round(step));
        slider->setValue(slider->value + (move == 4 ? step : -step));
        move = 0;
    }
    static const Vec2 kDirs[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};  // layout pixels, origin bottom-left
    if (move) {
        std::vector<Object*> all;
        for (Button* b : list) all.push_back(&b->object());
        for (Slider* s : bars) all.push_back(&s->object());
        Object& from = onSlider ? slider->object() : current->object();
        if (Object* next = nearest(all, from, kDirs[move - 1])) {
            if (auto* b = next->getComponent<Button>();
                b && std::find(list.begin(), list.end(), b) != list.end())
                focus(b);
            else if (auto* s = next->getComponent<Slider>())
                focusSlider(s);
        }
    }
    if (confirm) {
        if (Button* b = focused_.get()) b->press();
        recheck_ = true;
    } else if (goBack) {
        if (Button* b = back.get(); b && reachable(*b)) {
            b->press();
            focus(b);
        }
        recheck_ = true;
    }
}

}  // namespace qf
