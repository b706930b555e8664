// Hit points and death of the archer and of every enemy arrows can hurt; all damage comes in here.
#pragma once
#include "platform/Component.h"
#include "platform/Fresh.h"
#include "platform/Handle.h"
#include "platform/Routine.h"

namespace qf {
class Animator;
class Collider;
}  // namespace qf

namespace game {

class checkground;
class heathbar;
class playerManeger;
class endMenu;
class mainMenu;
class audioManage;

class health : public qf::Component {
public:
    health() = default;

    float healthAmount = 0;
    float maxHealthAmount = 100;
    // Set once, at death; a respawned player is a new object.
    bool dead = false;
    bool isPlayer = false;
    qf::Ref<qf::Animator> animator;
    qf::Ref<game::checkground> checkground;
    qf::Ref<qf::Collider> colliderup;
    qf::Ref<qf::Collider> colliderdown;
    // Set by the player manager when it spawns the archer.
    qf::Ref<game::playerManeger> playermanage;
    int addcoin = 50;
    qf::Ref<game::endMenu> endMenu;
    // Optional bar that shows these hit points (a practice dummy's); unset, nothing is shown.
    qf::Ref<game::heathbar> heathbar;

    // Damage; a negative amount heals up to the maximum.
    void reduceHealth(float amount);

    void start() override;

    static void reflect(qf::TypeBuilder<health>& t);

private:
    static constexpr float kHeavyHit = 100;       // hits at least this heavy shake the view
    static constexpr float kNumberHeight = 2.7f;  // the damage number starts this far above the origin
    void die();
    void payReward();
    void showHit(float amount);  // draw-only feedback
    void switchOffColliders();
    void freeze();
    void playCue(const char* cue);
    qf::Routine settle();
    qf::Routine respawn();

    qf::Cached<game::audioManage> audioManage;
    qf::Cached<game::mainMenu> mainMenu;
};

}  // namespace game
