// A settings button that rebinds one action's key: pressed, it waits for the next key and stores its name
// under `pref` at once; Escape while it waits puts the default back. The HUD reads the stored key at start
// (KeyBinding::keyPref, KeyCycle's previousKeyPref and nextKeyPref).
#pragma once
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Text;
}

namespace game {

class keyRebind : public qf::Component {
public:
    std::string pref;        // the string preference, e.g. "keyJump"
    std::string defaultKey;  // SDL's key name in lower case, e.g. "space"
    std::string title;       // "Jump" shows as "Jump: space"
    std::string waitText = "press a key";
    qf::Ref<qf::Text> label;

    void start() override;
    void update() override;
    void onDisable() override;  // a closed panel stops waiting
    void listen();              // bound to the button
    bool listening() const { return listenFrom_ >= 0; }
    std::string current() const;

    static void reflect(qf::TypeBuilder<keyRebind>& t);

private:
    void show();
    int64_t listenFrom_ = -1;  // the first frame a key counts (not the one that pressed the button)
};

}  // namespace game
