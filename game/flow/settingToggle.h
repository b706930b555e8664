// A button that switches an on/off setting stored as an int preference (1 on, 0 off) and shows its state
// on a label: the camera shake, the flashes, the captions.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Text;
}

namespace game {

class settingToggle : public qf::Component {
public:
    std::string key;       // the preference, e.g. "fxShake"
    int defaultValue = 1;  // when the key was never stored
    qf::Ref<qf::Text> label;
    std::string title;  // "Shake" shows as "Shake: On"
    std::string onText = "On", offText = "Off";

    void start() override;
    void toggle();  // bound to the button: stores the other state at once
    bool isOn() const;

    static void reflect(qf::TypeBuilder<settingToggle>& t);

private:
    void show();
};

}  // namespace game
