// A label that shows the coin balance, refreshed every frame.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Text;
}  // namespace qf

namespace game {

class coinshow : public qf::Component {
public:
    qf::Ref<qf::Text> text;

    void update() override;

    static void reflect(qf::TypeBuilder<coinshow>& t);
};

}  // namespace game
