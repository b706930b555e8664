// A walking enemy's legs and temper: patrols between two markers, turns to whatever hits it and hurries
// for a moment, and holds still in its attack until the attack animation hands it back to the walk.
#pragma once
#include <string>
#include <vector>

#include "game/enemies/enemyBase.h"
#include "platform/Animator.h"
#include "platform/EnumNames.h"
#include "platform/Math.h"
#include "platform/Render.h"
#include "platform/Routine.h"

namespace qf {
class Rigidbody;
}  // namespace qf

namespace game {

enum class stateType { walk = 0, attack = 1 };

class health;
class audioManage;

class enemyMovement : public enemyBase {
public:
    static constexpr float kSpeedUpTime = 2;

    qf::Ref<qf::Object> startPos;  // the patrol's left end
    qf::Ref<qf::Object> stopPos;   // its right end
    bool faceleft = true;
    bool dead = false;
    qf::Ref<qf::Rigidbody> rb;
    qf::Ref<qf::Animator> animator;  // float "move", bool "attack"
    bool hurt = false;               // the strike window is open
    float speed = 1;
    float normalspeed = 1;
    float speedUpspeed = 2;
    qf::Ref<game::health> health;  // looked up on the same object when it starts
    bool froze = false;            // held by an ice arrow
    stateType state = stateType::walk;
    qf::Ref<game::audioManage> audioManage;

    void start() override;
    void update() override;

    void walk();
    void Flip();
    // Turns to face `t` (the arrow that hit) and hurries; nothing while dead or frozen.
    void turnPlayer(qf::Object& t);
    qf::Routine speedUp();
    // Bound to the attack animation.
    void startAttack() {
        hurt = true;
        ++windows;
    }
    void stopAttack() { hurt = false; }
    void changeStatetowalk() { state = stateType::walk; }
    void changeStatetoattack() { state = stateType::attack; }
    void Play(std::string s);

    bool isDead() const { return enemyBase::isDead(health); }
    float moveCommand() const { return move; }
    // How many strike windows have opened: a weapon strikes a player once per window.
    int strikeWindows() const { return windows; }

    static void reflect(qf::TypeBuilder<enemyMovement>& t);

private:
    qf::Vec3 refvelocity;
    float Smoothing = 0.05f;
    float move = 0;
    int windows = 0;
    qf::AnimatorParam moveParam_{"move"}, attackParam_{"attack"};  // set every frame
};

}  // namespace game

namespace qf {
template <>
struct EnumNames<game::stateType> {
    static const std::vector<std::pair<game::stateType, const char*>>& list() {
        static const std::vector<std::pair<game::stateType, const char*>> l{
            {game::stateType::walk, "walk"}, {game::stateType::attack, "attack"}};
        return l;
    }
};
}  // namespace qf
