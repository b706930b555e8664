// Pad and keyboard navigation of menus and panels. A FocusGroup on a panel makes the buttons and sliders
// under it reachable without a finger: the D-pad, the arrow keys or a flick of the left stick move a
// focus ring between them, A or Enter presses the focused button (left and right change a focused
// slider), B, Escape or Backspace press the group's `back` button. While a group is open, the keys and
// pad buttons of controls outside it (the HUD's jump, say) do nothing; the group opened last leads.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Registry.h"

namespace qf {

class Button;

class FocusGroup : public Component {
public:
    Ref<Object> first;  // focused when the group opens; unset: the topmost, leftmost control
    Ref<Button> back;   // pressed by B / Escape / Backspace; unset: nothing goes back

    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<FocusGroup>& t);
};

}  // namespace qf
