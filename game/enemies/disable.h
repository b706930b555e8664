// Keeps an enemy switched on only while the player is within `distance` along x, checked ten times a
// second; a far enemy does nothing at all.
#pragma once
#include "game/enemies/enemyBase.h"
#include "platform/Registry.h"
#include "platform/Routine.h"

namespace game {

class playerManeger;
class arrowEfect;

class disable : public enemyBase {
public:
    static constexpr double kInterval = 0.1;

    qf::Ref<qf::Object> enemy;  // switched on and off
    qf::Ref<qf::Object> player;
    qf::Ref<game::playerManeger> playerManeger;  // looked up when it starts
    float distance = 30;
    qf::Ref<game::arrowEfect> arrowEfect;

    void start() override;
    qf::Routine disableEnemy();
    bool switchedOn() const { return enable; }

    static void reflect(qf::TypeBuilder<disable>& t);

private:
    void resetEffects();

    bool enable = true;
};

}  // namespace game
