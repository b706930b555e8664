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
    return k.empty() ? fallback : k;
}

void KeyBinding::start() {
    key = reboundKey(engine(), keyPref, key);
}

bool KeyBinding::triggered() const {
    Engine& e = engine();
    if (!e.hasInput()) return false;
    Input& in = e.input();
    if (!in.anyKeyPressed()) return false;
    return (!key.empty() && in.keyPressed(key)) || (!button.empty() && in.keyPressed("gamepad " + button));
}

void KeyBinding::onEnable() {
    shownFrame_ = engine().time().frameCount;
}

void KeyBinding::update() {
    if (shownFrame_ == engine().time().frameCount || !triggered()) return;
    Button* b = getComponent<Button>();
    if (!b || !b->isActiveAndEnabled()) return;
    if (engine().hasUi() && !engine().ui().tapReaches(*b)) return;
    Input& in = engine().input();
    bool taken =
        (!key.empty() && in.takeKeyPress(key)) || (!button.empty() && in.takeKeyPress("gamepad " + button));
    if (taken) b->press();
}

}  // namespace qf
