#include "platform/KeyBinding.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/UI.h"

namespace qf {

QF_REGISTER(KeyBinding)

void KeyBinding::reflect(TypeBuilder<KeyBinding>& t) {
    QF_FIELDS(t, key, button);
}

bool KeyBinding::triggered() const {
    if (!engine().hasInput()) return false;
    Input& in = engine().input();
    return (!key.empty() && in.keyPressed(key)) || (!button.empty() && in.keyPressed("gamepad " + button));
}

void KeyBinding::update() {
    if (!triggered()) return;
    if (engine().hasUi() && !engine().ui().inputReaches(object())) return;  // a panel has the keys
    // The UI's button, found by its registered name so that this does not depend on the UI code.
    const TypeInfo* type = Registry::types().find("Button");
    const OpInfo* press = type ? type->op("press") : nullptr;
    if (!press) return;
    const auto& comps = object().components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (&c->typeInfo() != type || !c->isActiveAndEnabled()) continue;
        press->call(*c, {});
        return;
    }
}

}  // namespace qf
