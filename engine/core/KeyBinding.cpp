/*
 * Lets a key or gamepad button press a Button component. The key may be replaced from preferences
 * at start; after that, each update runs the cheap input tests first and looks for the Button only
 * when a bound name was pressed.
 */
#include "platform/KeyBinding.h"

#include "platform/Registry.h"

#include "engine/core/EngineCore.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace qf {

QF_REGISTER(KeyBinding)

void KeyBinding::reflect(TypeBuilder<KeyBinding>& t) {
    QF_FIELDS(t, key, button, keyPref);
}

std::string KeyBinding::reboundKey(Engine& e, const std::string& pref, const std::string& fallback) {
    if (pref.empty() || !e.hasPrefs()) return fallback;
    std::string k = e.prefs().getString(pref, "");
    // An empty stored string counts as not set, so a preference can't unbind the key.
    return k.empty() ? fallback : k;
}

void KeyBinding::start() {
    key = reboundKey(engine(), keyPref, key);
}

namespace {

// Out of line, like the press below: most frames press no key, and their path then sets up no names.
[[gnu::noinline]] bool boundKeyPressed(const KeyBinding& k, Input& in) {
    // Empty names are skipped. The prefix keeps button "a" apart from key "a".
    return (!k.key.empty() && in.keyPressed(k.key)) ||
           (!k.button.empty() && in.keyPressed("gamepad " + k.button));
}

[[gnu::noinline]] void pressBoundButton(KeyBinding& k) {
    Button* b = k.getComponent<Button>();
    if (!b || !b->isActiveAndEnabled()) return;
    Engine& e = k.engine();
    if (e.hasUi() && !e.ui().tapReaches(*b)) return;
    Input& in = e.input();
    // Taken only after the checks above, so a disabled or unreachable button leaves the press for
    // others. If the key is taken, the gamepad press is not asked for.
    bool taken = (!k.key.empty() && in.takeKeyPress(k.key)) ||
                 (!k.button.empty() && in.takeKeyPress("gamepad " + k.button));
    if (taken) b->press();
}

}  // namespace

// Only asks: it takes no press and ignores both the Button's state and shownFrame_.
bool KeyBinding::triggered() const {
    Engine& e = engine();
    if (!e.hasInput()) return false;
    Input& in = e.input();
    return in.anyKeyPressed() && boundKeyPressed(*this, in);
}

void KeyBinding::onEnable() {
    // The press that brought this object up must not also fire it: enabled in frame 40, it answers
    // from 41.
    shownFrame_ = engine().time().frameCount;
}

void KeyBinding::update() {
    // triggered(), with the engine looked up once.
    Engine& e = engine();
    if (shownFrame_ == e.time().frameCount || !e.hasInput()) return;
    Input& in = e.input();
    if (!in.anyKeyPressed() || !boundKeyPressed(*this, in)) return;
    pressBoundButton(*this);
}

}  // namespace qf
