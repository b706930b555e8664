/*
 * Keeps the three slots' arrow types in `aroowslot`, in step with the store. start loads them and
 * opens slot 1; a tapped type button then calls setArrowtoSlot, which updates the store, the old
 * type's button, the array and the slot's picture.
 */
#include "game/progress/SlotSelect.h"

#include "game/progress/SlotSelectBtn.h"
#include "game/progress/arrowCount.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"

namespace game {

QF_REGISTER(SlotSelect)

void SlotSelect::reflect(qf::TypeBuilder<SlotSelect>& t) {
    QF_FIELDS(t, btns, arrowCounts, selectSlotnum, aroowslot, slotbtns);
    QF_OP(t, set);
    QF_OP(t, selectSlot);
    QF_OP(t, getSlotArrow);
    QF_OP(t, setArrowtoSlot);
}

void SlotSelect::start() {
    set();
    // Must follow the load, since selectSlot looks up the buttons through `aroowslot`.
    selectSlot(1);
}

void SlotSelect::set() {
    for (int n = 1; n <= 3; ++n) aroowslot[size_t(n - 1)] = getSlotArrow(n);
}

int SlotSelect::getSlotArrow(int i) {
    return engine().prefs().getInt(prefKeys::aroowslot(i), prefKeys::aroowslotFallback(i));
}

SlotSelectBtn* SlotSelect::buttonOf(int type) const {
    // Types count from 1, so 0 or a type past the last button gives null, which the callers test.
    if (type < 1 || size_t(type) > btns.size()) return nullptr;
    return btns[size_t(type - 1)].get();
}

void SlotSelect::selectSlot(int i) {
    for (size_t k = 0; k < slotbtns.size(); ++k)
        if (slotbtns[k]) slotbtns[k]->setActive(int(k) + 1 == i);
    // Set before the loop below, because Select reads it to decide which button is highlighted.
    selectSlotnum = i;
    for (int type : aroowslot)
        if (SlotSelectBtn* b = buttonOf(type)) b->Select();
}

void SlotSelect::setArrowtoSlot(SlotSelectBtn& ssb) {
    // A slot number outside 1..3 stores nothing: the screen only offers three slots.
    if (selectSlotnum < 1 || selectSlotnum > 3) return;
    size_t slot = size_t(selectSlotnum - 1);
    engine().prefs().setInt(prefKeys::aroowslot(selectSlotnum), ssb.index);
    // Uses the slot's previous type, so it has to run before the array is overwritten: changing
    // slot 2 from type 2 to 5 releases btns[1], then puts 5 in aroowslot[1].
    if (SlotSelectBtn* old = buttonOf(aroowslot[slot])) old->deselect();
    aroowslot[slot] = ssb.index;
    if (slot < arrowCounts.size() && arrowCounts[slot]) arrowCounts[slot]->set(ssb.index);
}

}  // namespace game
