// Steps through a row of buttons with two keys or pad buttons (the shoulder buttons pick the arrow
// slots): each step presses the next (or previous) active, interactable button of the row, wrapping.
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {

class KeyCycle : public Component {
public:
    std::vector<Ref<Object>> buttons;  // objects carrying a Button, in order
    std::string previousButton = "leftshoulder", nextButton = "rightshoulder";  // gamepad, SDL's names
    std::string previousKey = "z", nextKey = "x";                               // keyboard
    std::string previousKeyPref, nextKeyPref;  // string preferences holding rebound keys; read at start
    int current = 0;                           // the entry pressed last

    void start() override;
    void update() override;
    // Presses the entry `step` places on from `current` that takes a press; false when none does.
    bool stepBy(int step);
    static void reflect(TypeBuilder<KeyCycle>& t);
};

}  // namespace qf
