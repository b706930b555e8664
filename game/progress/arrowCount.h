// One arrow-slot button: slot 0 holds the equipped arrow type (the worn bow skin, never running out),
// slots 1 to 3 the types placed on the slot screen, with their stock. In play it picks the slot's arrow;
// on the slot screen it is the picture of a slot.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Button;
class Prefs;
class Image;
class Text;
}  // namespace qf

namespace game {

class playerManeger;

class arrowCount : public qf::Component {
public:
    qf::Ref<qf::Button> button;
    std::string type = "arrow001";  // the stock key of the shown type
    qf::Ref<qf::Text> text;         // stock left
    int index = 1;                  // the shown type; its scene value is the default of the slot's key
    qf::Ref<game::playerManeger> playerManeger;  // play only
    int slotNum = 1;                             // 0 the equipped type, 1..3 the placed slots
    std::vector<std::string> sprites;            // sprite names by arrow type
    qf::Ref<qf::Image> sprite;

    void start() override;
    void update() override;

    void set(int i);
    void setarrow();

    static void reflect(qf::TypeBuilder<arrowCount>& t);

private:
    void read(qf::Prefs& prefs);

    // What the saved values read at `readAt_` (the store's revision) for `readType_`: the slot is
    // drawn every frame, the values change only on a purchase or a shot.
    bool read_ = false;
    uint64_t readAt_ = 0;
    std::string readType_;
    int equipped_ = 0;
    int left_ = 0;
    std::string leftText_;
};

}  // namespace game
