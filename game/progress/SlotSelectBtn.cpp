/*
 * Handles a tap on an arrow type and the button's two looks, placed and free. click hands itself
 * to the slot screen first and then calls Select, which judges the highlight by the store.
 */
#include "game/progress/SlotSelectBtn.h"

#include "platform/Registry.h"

#include "game/progress/SlotSelect.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(SlotSelectBtn)

void SlotSelectBtn::reflect(qf::TypeBuilder<SlotSelectBtn>& t) {
    QF_FIELDS(t, highlight, button, slotSelect, index);
    QF_OP(t, Select);
    QF_OP(t, deselect);
    QF_OP(t, click);
}

void SlotSelectBtn::Select() {
    if (slotSelect && highlight) {
        int n = slotSelect->selectSlotnum;
        // Only the edited slot counts: a type held by another slot is disabled below but not
        // highlighted.
        highlight->setActive(engine().prefs().getInt(prefKeys::aroowslot(n), n) == index);
    }
    if (button) button->setInteractable(false);
}

void SlotSelectBtn::deselect() {
    if (highlight) highlight->setActive(false);
    if (button) button->setInteractable(true);
}

void SlotSelectBtn::click() {
    // Has to come before Select, which reads back the slot value written here.
    if (slotSelect) slotSelect->setArrowtoSlot(*this);
    Select();
}

}  // namespace game
