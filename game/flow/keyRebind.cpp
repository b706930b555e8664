/*
 * Waits for a key press and saves it as a preference. listen arms the wait, update takes the key,
 * and show redraws the label after each change. listenFrom_ holds the whole state: -1 is idle, a
 * frame number means waiting.
 */
#include "game/flow/keyRebind.h"

#include "platform/Registry.h"

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/KeyBinding.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(keyRebind)

void keyRebind::reflect(qf::TypeBuilder<keyRebind>& t) {
    QF_FIELDS(t, pref, defaultKey, title, waitText, label);
    QF_OP(t, listen);
}

std::string keyRebind::current() const {
    return qf::KeyBinding::reboundKey(engine(), pref, defaultKey);
}

void keyRebind::start() {
    show();
}

void keyRebind::listen() {
    if (pref.empty() || !engine().hasPrefs()) return;
    // Pressed in frame 100, it takes keys from frame 101.
    listenFrom_ = engine().time().frameCount + 1;
    show();
}

void keyRebind::onDisable() {
    listenFrom_ = -1;
    show();
}

void keyRebind::update() {
    if (!listening() || engine().time().frameCount < listenFrom_ || !engine().hasInput()) return;
    // A pad cannot bind a key: its B gives up waiting and keeps the key as it was.
    if (engine().input().keyPressed("gamepad b")) {
        listenFrom_ = -1;
        show();
        return;
    }
    std::string k = engine().input().takeAnyKeyPress();
    if (k.empty()) return;
    // Cleared before show(), which prints waitText as long as listening() holds.
    listenFrom_ = -1;
    // Escape therefore cannot be bound itself; with the entry deleted, current() falls back to
    // defaultKey.
    if (k == "escape")
        engine().prefs().deleteKey(pref);
    else
        engine().prefs().setString(pref, k);
    show();
}

void keyRebind::show() {
    qf::Text* t = label.get();
    if (!t) return;
    std::string k = current();
    if (!k.empty() && k[0] >= 'a' && k[0] <= 'z') k[0] = char(k[0] - 'a' + 'A');  // "Space", "J"
    t->setText((title.empty() ? "" : title + ": ") + (listening() ? waitText : k));
}

}  // namespace game
