// The slot screen: pick one of the three arrow slots, then the special arrow type it holds. Every change
// is stored at once under "aroowslot" + slot.
#pragma once
#include <array>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace game {

class SlotSelectBtn;
class arrowCount;

class SlotSelect : public qf::Component {
public:
    std::vector<qf::Ref<game::SlotSelectBtn>> btns;      // the button of type k at k - 1
    std::vector<qf::Ref<game::arrowCount>> arrowCounts;  // the picture of slot n at n - 1
    int selectSlotnum = 1;                               // the slot being edited, 1..3
    std::array<int, 3> aroowslot{1, 2, 3};               // the type in slot n at n - 1
    std::vector<qf::Ref<qf::Object>> slotbtns;           // the marker of slot n at n - 1

    void start() override;

    void set();
    void selectSlot(int i);
    int getSlotArrow(int i);
    void setArrowtoSlot(SlotSelectBtn& ssb);

    static void reflect(qf::TypeBuilder<SlotSelect>& t);

private:
    SlotSelectBtn* buttonOf(int type) const;
};

}  // namespace game
