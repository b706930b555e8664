#include <algorithm>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Registry.h"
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
}  // namespace

std::vector<Button*> ButtonFocus::buttons() const {
    std::vector<Button*> out;
    for (Button* b : object().getComponentsInChildren<Button>())
        if (b->interactable && b->isActiveAndEnabled()) out.push_back(b);
    return out;
}

void ButtonFocus::focus(Button* b) {
    if (Button* old = focused_.get()) old->setFocused(false);
    focused_ = b ? Ref<Button>(*b) : Ref<Button>();
    if (b) b->setFocused(true);
}

void ButtonFocus::onEnable() {
    shownFrame_ = engine().time().frameCount;
    focus(nullptr);
}

void ButtonFocus::onDisable() {
    focus(nullptr);
}

void ButtonFocus::update() {
    std::vector<Button*> list = buttons();
    if (list.empty()) {
        focus(nullptr);
        return;
    }
    auto at = std::find(list.begin(), list.end(), focused_.get());
    if (at == list.end()) {
        focus(list.front());
        at = list.begin();
    }
    // The key that showed the panel does not also act on it.
    if (shownFrame_ == engine().time().frameCount || !engine().hasInput()) return;
    Input& in = engine().input();
    long n = long(list.size()), i = long(at - list.begin());
    // Left and right step too, for rows of buttons (tabs, level tiles).
    if (took(in, {"up", "w", "gamepad dpup", "left", "gamepad dpleft"})) focus(list[size_t((i + n - 1) % n)]);
    if (took(in, {"down", "s", "gamepad dpdown", "right", "gamepad dpright"}))
        focus(list[size_t((i + 1) % n)]);
    if (took(in, {"return", "keypad enter", "space", "gamepad a"})) {
        if (Button* b = focused_.get()) b->press();
    } else if (took(in, {"gamepad b", "backspace"})) {
        if (Button* b = back.get(); b && b->isActiveAndEnabled() && b->interactable) b->press();
    }
}

}  // namespace qf
