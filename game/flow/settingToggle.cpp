/*
 * Flips an integer preference between 0 and 1 and writes the resulting state on a label.
 */
#include "game/flow/settingToggle.h"

#include "platform/Registry.h"

#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(settingToggle)

void settingToggle::reflect(qf::TypeBuilder<settingToggle>& t) {
    QF_FIELDS(t, key, defaultValue, label, title, onText, offText);
    QF_OP(t, toggle);
}

bool settingToggle::isOn() const {
    // With no key or no preference store the default is shown, and toggle() changes nothing.
    if (key.empty() || !engine().hasPrefs()) return defaultValue != 0;
    return engine().prefs().getInt(key, defaultValue) != 0;
}

void settingToggle::start() {
    show();
}

void settingToggle::toggle() {
    if (key.empty() || !engine().hasPrefs()) return;
    // Any stored value but 0 reads as on, so a 2 becomes 0 first, then 1.
    engine().prefs().setInt(key, isOn() ? 0 : 1);
    show();
}

void settingToggle::show() {
    if (qf::Text* t = label.get())
        t->setText((title.empty() ? "" : title + ": ") + (isOn() ? onText : offText));
}

}  // namespace game
