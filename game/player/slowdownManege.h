// A second, simpler front for the slow-motion button: the uses label and a press that spends one use
// through the slow-motion controller.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Button;
class Text;
}  // namespace qf

namespace game {

class TimeManeger;

class slowdownManege : public qf::Component {
public:
    qf::Ref<qf::Button> button;
    qf::Ref<qf::Text> num;
    qf::Ref<game::TimeManeger> timeManeger;

    void start() override;
    void activeSlowDown();

    static void reflect(qf::TypeBuilder<slowdownManege>& t);

private:
    void refresh();
};

}  // namespace game
