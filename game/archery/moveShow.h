// The menu's showcase walker: animates from the joystick and turns to face it, but never moves.
#pragma once
#include "platform/Animator.h"
#include "platform/Component.h"

namespace qf {
class Joystick;
}  // namespace qf

namespace game {

class moveShow : public qf::Component {
public:
    qf::Ref<qf::Animator> animator;
    qf::Ref<qf::Joystick> joystick;
    float move = 0;
    bool faceleft = true;

    void update() override;
    void fixedUpdate() override;
    void Flip();
    bool getFaceLeft() const { return faceleft; }

    static void reflect(qf::TypeBuilder<moveShow>& t);

private:
    qf::AnimatorParam sprintParam_{"sprint"}, moveParam_{"move"};  // set every frame
};

}  // namespace game
