// The on-screen kill counter: counts the kills of this scene and pops at each one.
#pragma once
#include "game/enemies/enemyBase.h"
#include "platform/Registry.h"

namespace qf {
class Text;
class Animator;
}  // namespace qf

namespace game {

class killEnemy : public enemyBase {
public:
    qf::Ref<qf::Text> txt;
    qf::Ref<qf::Animator> animator;
    int killenemes = 0;  // kills counted in this scene

    void start() override;

    // Pops the label and counts one kill.
    void PlayAnimation();
    // Shows the count on the label.
    void increseKills();

    static void reflect(qf::TypeBuilder<killEnemy>& t);
};

}  // namespace game
