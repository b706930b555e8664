// An enemy's health bar: a slider for the scene to bind.
#pragma once
#include "game/enemies/enemyBase.h"
#include "platform/Registry.h"

namespace qf {
class Slider;
}

namespace game {

class enemyHealthBar : public enemyBase {
public:
    qf::Ref<qf::Slider> slider;

    void setMaxHealth(float health);
    void setHealth(float health);

    static void reflect(qf::TypeBuilder<enemyHealthBar>& t);
};

}  // namespace game
