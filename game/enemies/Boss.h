// A boss: its on-screen bar follows its hit points, it turns to face the player inside its zone, and one
// second after it dies the level is won.
#pragma once
#include "game/enemies/enemyBase.h"
#include "platform/Registry.h"
#include "platform/Routine.h"

namespace qf {
class Slider;
}

namespace game {

class playerManeger;
class enemyMovement;
class health;
class mainMenu;

class Boss : public enemyBase {
public:
    static constexpr float kWinDelay = 1;

    qf::Ref<game::playerManeger> playerManeger;  // looked up when it starts
    qf::Ref<qf::Object> body;                    // the point its facing is judged from
    qf::Ref<game::enemyMovement> enemyMovement;
    // Put `health` before `Boss` on the object: it starts first, so the bar's maximum has the level raise.
    qf::Ref<game::health> health;
    qf::Ref<qf::Slider> slider;        // the on-screen bar
    qf::Ref<game::mainMenu> mainMenu;  // looked up when it starts

    void start() override;
    void update() override;
    void onTriggerStay(const qf::Contact& c) override;
    qf::Routine win();
    bool winStarted() const { return setwin; }

    static void reflect(qf::TypeBuilder<Boss>& t);

private:
    bool setwin = false;
};

}  // namespace game
