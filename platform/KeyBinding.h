// A key and a gamepad button for the UI button on the same object (space and A jump, Escape and Start
// pause): when either goes down, the button is pressed as a tap would press it. Like a tap, the key
// reaches only a button that shows and that no panel covers, not in the frame the button appeared, and
// one press presses one button (Escape opens the pause panel; the next Escape presses its Resume).
#pragma once
#include <cstdint>
#include <string>

#include "platform/Component.h"

namespace qf {

class Engine;

class KeyBinding : public Component {
public:
    std::string key;      // keyboard key, SDL's name in lower case ("space", "escape")
    std::string button;   // gamepad button, SDL's name ("a", "start")
    std::string keyPref;  // the string preference a rebound key is kept in ("keyJump"); read at start

    // The key stored under `pref`, or `fallback` when none is (or `pref` is empty).
    static std::string reboundKey(Engine& e, const std::string& pref, const std::string& fallback);

    static void reflect(TypeBuilder<KeyBinding>& t);
    // Went down in this frame.
    bool triggered() const;
    void start() override;
    void update() override;
    void onEnable() override;

private:
    int64_t shownFrame_ = -1;
};

}  // namespace qf
