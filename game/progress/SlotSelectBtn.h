// One special arrow type on the slot screen: tapping it places the type in the slot being edited. It stays
// non-interactive while its type sits in a slot.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Button;
}

namespace game {

class SlotSelect;

class SlotSelectBtn : public qf::Component {
public:
    qf::Ref<qf::Object> highlight;  // shown when this type is in the edited slot
    qf::Ref<qf::Button> button;
    qf::Ref<game::SlotSelect> slotSelect;
    int index = 1;  // the arrow type

    void Select();
    void deselect();
    void click();

    static void reflect(qf::TypeBuilder<SlotSelectBtn>& t);
};

}  // namespace game
