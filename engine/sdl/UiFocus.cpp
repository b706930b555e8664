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
}  // namespace

bool ButtonFocus::reachable(const Button& b) const {
    if (!usable(&b)) return false;
    return !engine().hasUi() || engine().ui().tapReaches(b);
}

std::vector<Button*> ButtonFocus::buttons() const {
    std::vector<Button*> out;
    // A row scrolled out of its list's view is still a choice (focusing it scrolls it in) while some
    // row of that list is in view and uncovered; a covered list offers none.
    std::vector<const Object*> lists;  // lists with a row in view
    auto listOf = [](const Button& b) -> const Object* {
        for (const Object* o = b.object().parent(); o; o = o->parent())
            if (o->getComponent<ScrollArea>()) return o;
        return nullptr;
    };
    std::vector<Button*> all = object().getComponentsInChildren<Button>();
    for (Button* b : all)
        if (const Object* l = listOf(*b);
            l && reachable(*b) && std::find(lists.begin(), lists.end(), l) == lists.end())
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
    focused_ = b ? Ref<Button>(*b) : Ref<Button>();
    if (b) b->setFocused(true);
}

Button* ButtonFocus::nearest(const std::vector<Button*>& list, Button& from, Vec2 dir) const {
    if (!engine().hasUi()) return nullptr;
    UiService& ui = engine().ui();
    auto centre = [&](const Button& b, Vec2& c) {
        Vec2 lo, hi;
        if (!ui.screenRect(b.object(), lo, hi)) return false;
        c = (lo + hi) * 0.5f;
        return true;
    };
    Vec2 at;
    if (!centre(from, at)) return nullptr;
    // The nearest button that way, keeping to its row or column; with none that way, the farthest one
    // back along the same line (the focus wraps round a list).
    Button *ahead = nullptr, *wrap = nullptr;
    float bestAhead = std::numeric_limits<float>::max(), bestWrap = bestAhead;
    for (Button* b : list) {
        Vec2 c;
        if (b == &from || !centre(*b, c)) continue;
        Vec2 v = c - at;
        float along = v.x * dir.x + v.y * dir.y;
        float across = std::fabs(v.x * dir.y - v.y * dir.x);
        // Within about 60 degrees of the way asked: a button far off to the side is not "below".
        if (along > 1 && along > 0.5f * across) {
            float score = along + 3 * across;
            if (score < bestAhead) bestAhead = score, ahead = b;
        } else if (along < -1 && -along > 0.5f * across) {
            float score = along + 3 * across;  // most negative along, least across
            if (score < bestWrap) bestWrap = score, wrap = b;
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
    // The cheap test every frame; whether a tap still reaches the focused button is asked only when the
    // panel shows, after a press and when a key arrives.
    Button* current = focused_.get();
    bool recheck = !usable(current) || recheck_;
    recheck_ = false;
    Input* in = engine().hasInput() ? &engine().input() : nullptr;
    // The key that showed the panel does not also act on it.
    bool keys = in && shownFrame_ != engine().time().frameCount;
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
    if (!recheck && !move && !confirm && !goBack) return;
    std::vector<Button*> list = buttons();
    if (list.empty()) {
        focus(nullptr);
        return;
    }
    if (std::find(list.begin(), list.end(), current) == list.end()) {
        current = list.front();
        focus(current);
        if (move) move = 0;  // the first key only shows where the focus is
    }
    static const Vec2 kDirs[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};  // layout pixels, origin bottom-left
    if (move) {
        Vec2 d = kDirs[move - 1];
        if (Button* next = nearest(list, *current, d)) focus(next);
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
