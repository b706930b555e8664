/*
 * Shows the stored slow-motion uses and passes a press on to timeManeger. Nothing here writes the
 * count, so the label and button follow whatever the store holds when refresh runs, at start and
 * after a press.
 */
#include "game/player/slowdownManege.h"

#include "platform/Registry.h"

#include <string>

#include "game/player/TimeManeger.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(slowdownManege)

void slowdownManege::reflect(qf::TypeBuilder<slowdownManege>& t) {
    QF_FIELDS(t, button, num, timeManeger);
    QF_OP(t, activeSlowDown);
}

void slowdownManege::refresh() {
    int left = engine().prefs().getInt(prefKeys::slowdown.key, prefKeys::slowdown.fallback);
    if (left <= 0 && button) button->setInteractable(false);
    if (num) num->setText(std::to_string(left));
}

void slowdownManege::start() {
    refresh();
}

void slowdownManege::activeSlowDown() {
    int left = engine().prefs().getInt(prefKeys::slowdown.key, prefKeys::slowdown.fallback);
    if (left > 0 && timeManeger) timeManeger->SlowDown();
    // Runs after SlowDown so that the label is read from the store again, not from `left`.
    refresh();
}

}  // namespace game
