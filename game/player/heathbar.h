// A health bar widget: a slider and a number, for the scene to bind.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Slider;
class Text;
}  // namespace qf

namespace game {

class heathbar : public qf::Component {
public:
    heathbar() = default;

    qf::Ref<qf::Slider> slider;
    qf::Ref<qf::Text> text;

    void setMaxHealth(float h);
    void setHealth(float h);

    static void reflect(qf::TypeBuilder<heathbar>& t);
};

}  // namespace game
