// The hub of the player in a level scene: lives, spawning at the respawn point, wiring each new player to
// the scene's shared objects, and the on-screen buttons that act on whichever player is alive.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Text;
class Joystick;
class FollowCamera;
}  // namespace qf

namespace game {

class mainMenu;
class movement;
class bowScript;
class shild;
class TimeManeger;

class playerManeger : public qf::Component {
public:
    int numOfPlayers = 3;                    // lives left, counting the player the next spawn creates
    qf::Ref<qf::Object> player;              // the player template
    qf::Ref<qf::Object> spondPosition;       // the respawn point, read at each spawn
    qf::Ref<game::TimeManeger> timeManeger;  // the slow-motion controller, handed to each new bow
    qf::Ref<game::mainMenu> mainMenu;
    qf::Ref<qf::Joystick> joystick;
    qf::Ref<qf::FollowCamera> virtualCamera;
    qf::Ref<game::movement> plyMovement;
    qf::Ref<game::bowScript> plybowScript;
    qf::Ref<qf::Text> text;  // the life counter
    qf::Ref<qf::Object> ply;
    qf::Ref<game::shild> shild;               // the shield of the player spawned last
    std::vector<qf::Ref<qf::Object>> arrows;  // one marker per arrow slot

    void start() override;

    void spond();
    void jumpBtnActive();
    void changePointShow();
    void openShild();
    void setArrow(int i, int slotnum);

    int arrowIndex() const { return index; }

    static void reflect(qf::TypeBuilder<playerManeger>& t);

private:
    int index = 0;  // the arrow type each new bow starts with
};

}  // namespace game
