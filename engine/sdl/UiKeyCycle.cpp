/*
 * Steps through a list of buttons from two keys or gamepad buttons, and presses the one it lands
 * on. start swaps the default keys for whatever KeyBinding returns for their prefs, so update
 * tests the rebound ones. stepBy does the choosing, and its index in current carries over from one
 * step to the next.
 */
#include "platform/KeyCycle.h"

#include "engine/core/EngineCore.h"
#include "platform/Input.h"
#include "platform/KeyBinding.h"
#include "platform/Registry.h"
#include "platform/UI.h"

namespace qf {

QF_REGISTER(KeyCycle)

void KeyCycle::reflect(TypeBuilder<KeyCycle>& t) {
    QF_FIELDS(t, buttons, previousButton, nextButton, previousKey, nextKey, previousKeyPref, nextKeyPref,
              current);
    t.op("stepBy", &KeyCycle::stepBy);
}

void KeyCycle::start() {
    previousKey = KeyBinding::reboundKey(engine(), previousKeyPref, previousKey);
    nextKey = KeyBinding::reboundKey(engine(), nextKeyPref, nextKey);
}

bool KeyCycle::stepBy(int step) {
    int n = int(buttons.size());
    if (n == 0 || step == 0) return false;
    for (int k = 1; k <= n; ++k) {
        // The double remainder keeps the index in range for negative steps: with 4 buttons,
        // current 0 and step -1, the first remainder is -1 and the result is 3.
        int i = ((current + step * k) % n + n) % n;
        Object* o = buttons[size_t(i)].get();
        if (!o || !o->activeInHierarchy()) continue;
        Button* b = o->getComponent<Button>();
        if (!b || !b->isActiveAndEnabled() || !b->interactable) continue;
        if (engine().hasUi() && !engine().ui().tapReaches(*b)) continue;  // covered by a panel
        // Set before the press, so whatever the press runs already sees the new index.
        current = i;
        b->press();
        return true;
    }
    return false;
}

namespace {

// Out of line: most frames press no key, and their path then sets up no names.
[[gnu::noinline]] void stepOnKeys(KeyCycle& c, Input& in) {
    auto hit = [&](const std::string& key, const std::string& pad) {
        return (!key.empty() && in.keyPressed(key)) || (!pad.empty() && in.keyPressed("gamepad " + pad));
    };
    if (hit(c.previousKey, c.previousButton)) c.stepBy(-1);
    if (hit(c.nextKey, c.nextButton)) c.stepBy(1);
}

}  // namespace

void KeyCycle::update() {
    Engine& e = engine();
    if (!e.hasInput()) return;
    Input& in = e.input();
    if (in.anyKeyPressed()) stepOnKeys(*this, in);
}

}  // namespace qf
