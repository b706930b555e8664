// A key and a gamepad button for the UI button on the same object (space and A jump, Escape and Start
// pause): when either goes down, the button is pressed as a tap would press it.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Registry.h"

namespace qf {

class KeyBinding : public Component {
public:
    std::string key;     // keyboard key, SDL's name in lower case ("space", "escape")
    std::string button;  // gamepad button, SDL's name ("a", "start")

    static void reflect(TypeBuilder<KeyBinding>& t);
    // Went down in this frame.
    bool triggered() const;
    void update() override;
};

}  // namespace qf
