// The archer's legs: joystick and jump button to a smoothed walk or run, jumps, crouch and facing.
#pragma once
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Fresh.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace qf {
class Joystick;
class Rigidbody;
class Collider;
}  // namespace qf

namespace game {

class health;
class checkground;
class audioManage;

class movement : public qf::Component {
public:
    movement() = default;

    // Set at spawn by the player manager.
    qf::Ref<qf::Joystick> joystick;
    qf::Ref<qf::Rigidbody> rb;
    qf::Ref<qf::Animator> animator;
    qf::Ref<game::health> health;
    qf::Ref<game::checkground> checkground;
    // Upper-body collider, off while crouching.
    qf::Ref<qf::Collider> colliderup;
    float speed = 1;
    float Smoothing = 0.05f;
    bool faceleft = true;
    // Set by the jump button (through the player manager), consumed by the frame tick.
    bool jumpBtn = false;
    float jumpForce = 6.25f;
    float gravityup = 1;
    float gravitydown = 1;

    void Flip();
    bool getFaceLeft() const { return faceleft; }
    void jumpBtnActive() { jumpBtn = true; }
    // The jump's take-off: called by the jump animation.
    void addJumpForce();
    // Called by the scene's animations.
    void runSound();
    void walkSound();
    void jumpupSound();
    void jumpdownSound();

    // Read-outs of the working state.
    float moveCommand() const { return move; }
    bool isJumping() const { return jump; }
    bool usedSecondJump() const { return secondJump; }
    bool isCrouching() const { return crouch; }
    float jumpStartTime() const { return startTime; }

    void awake() override;
    void update() override;
    void fixedUpdate() override;

    static void reflect(qf::TypeBuilder<movement>& t);

private:
    bool isDead() const;
    bool onGround() const;
    void playCue(const char* cue);
    void readJumpAndCrouch(float vertical);
    void readHorizontal(float horizontal);

    qf::Vec3 refvelocity{};
    float move = 0;
    bool jump = false;
    bool secondJump = false;
    float startTime = 0;
    bool crouch = false;
    qf::Cached<game::audioManage> audioManage;
    // Set every frame: found by name once.
    qf::AnimatorParam jumpParam_{"jump"}, sprintParam_{"sprint"}, moveParam_{"move"};
};

}  // namespace game
