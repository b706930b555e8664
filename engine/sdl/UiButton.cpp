/*
 * Registers the button component, runs its onClick bindings in list order and reports those with a
 * problem, numbered from 0. A press on a button that is not interactable, not active and enabled,
 * or already removed does nothing.
 */
#include "platform/UI.h"

#include "engine/core/EngineCore.h"
#include "platform/Codecs.h"
#include "platform/Registry.h"

namespace qf {

QF_REGISTER(Button)

void Button::reflect(TypeBuilder<Button>& t) {
    QF_FIELDS(t, interactable, pressedSprite, disabledSprite, normalColor, pressedColor, disabledColor,
              onClick);
    QF_OP(t, press);
    QF_OP(t, setInteractable);
}

void Button::press() {
    if (!interactable || !isActiveAndEnabled() || object().isRemoved()) return;
    // Built before the bindings run, since one of them may remove the object this path names.
    std::string who = "Button on " + engine().pathOf(object());
    // A binding may change the list (or remove the button): run a copy.
    std::vector<UiBinding> bindings = onClick;
    EngineCore& e = core(engine());
    for (const UiBinding& b : bindings) b.invoke(e, who, nullptr);
}

std::vector<std::string> Button::bindingProblems() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < onClick.size(); ++i)
        if (std::string p = onClick[i].problem(false); !p.empty())
            out.push_back("Button on " + engine().pathOf(object()) + ": onClick " + std::to_string(i) + ": " +
                          p);
    return out;
}

}  // namespace qf
