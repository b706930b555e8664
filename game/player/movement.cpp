/*
 * Turns joystick and jump button into running, jumping, crouching and facing. `update` reads the
 * input each frame, sets gravity and animator state, and leaves the wanted speed in `move`;
 * `fixedUpdate` turns `move` into body velocity and flips the object. Starting a jump only sets
 * flags and an animator trigger: the upward speed comes from `addJumpForce`, and landing clears
 * the flags. Both ticks stop once the archer is dead.
 */
#include "game/player/movement.h"

#include "platform/Registry.h"

#include <cmath>
#include <string>

#include "game/audio/audioManage.h"
#include "game/player/checkground.h"
#include "game/player/health.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Joystick.h"
#include "platform/Physics.h"

namespace game {

QF_REGISTER(movement)

namespace {

constexpr float kStickUp = 0.6f;
constexpr float kStickDown = -0.6f;
constexpr float kDeadZone = 0.2f;
constexpr float kRunBand = 0.5f;
// Seconds after a jump starts in which ground contact does not count as landing, because the feet
// sensor can still report ground at take-off.
constexpr double kLandingDelay = 0.5;

float sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

}  // namespace

void movement::reflect(qf::TypeBuilder<movement>& t) {
    QF_FIELDS(t, joystick, rb, animator, health, checkground, colliderup, speed, Smoothing, refvelocity, move,
              faceleft, jump, secondJump, jumpBtn, startTime, crouch, jumpForce, gravityup, gravitydown);
    QF_OP(t, Flip);
    QF_OP(t, jumpBtnActive);
    QF_OP(t, addJumpForce);
    QF_OP(t, runSound);
    QF_OP(t, walkSound);
    QF_OP(t, jumpupSound);
    QF_OP(t, jumpdownSound);
}

void movement::awake() {
    audioManage = audioManage::Instance();
}

// `faceleft` and the sign of the x scale must change together, or the archer would run backwards.
void movement::Flip() {
    faceleft = !faceleft;
    qf::Vec3 s = object().localScale();
    s.x = -s.x;
    object().setLocalScale(s);
}

// Replaces the vertical speed instead of adding to it, so a second jump made while falling still
// rises at the full `jumpForce`.
void movement::addJumpForce() {
    if (!rb) return;
    rb->setVelocity({rb->velocity().x, jumpForce});
}

void movement::runSound() {
    playCue("walk");
}
void movement::walkSound() {
    playCue("walk");
}
void movement::jumpupSound() {
    playCue("jump");
}
void movement::jumpdownSound() {
    playCue("land");
}

void movement::playCue(const char* cue) {
    if (audioManage) audioManage->play(cue);
}

bool movement::isDead() const {
    return health && health->dead;
}

// With no sensor bound this is false, and a jump is then never ended by landing.
bool movement::onGround() const {
    return checkground && checkground->grounged;
}

void movement::update() {
    if (isDead()) return;
    float horizontal = 0, vertical = 0;
    if (qf::Joystick* j = joystick.get()) {
        qf::Vec2 v = j->value();  // Horizontal() and Vertical() in one reading
        horizontal = v.x;
        vertical = v.y;
    }

    if (qf::Rigidbody* body = rb.get()) {
        // Light while rising, heavy while falling; a body pushed up off the ground gets plain gravity.
        float vy = body->velocity().y;
        bool grounded = onGround();
        if (grounded)
            body->setGravityScale(vy > 0 ? 1.0f : gravityup);
        else
            body->setGravityScale(vy >= 0 ? gravityup : gravitydown);
    }

    // Written before the input is read, so a jump that starts in this frame reaches this parameter
    // in the next one.
    if (qf::Animator* a = animator.get()) a->setBool(jumpParam_, jump);

    readJumpAndCrouch(vertical);

    if (crouch && vertical >= kStickDown) {
        if (animator) {
            animator->setTrigger("crouchup");
            animator->setBool("crouch", false);
        }
        crouch = false;
        if (colliderup) colliderup->setEnabled(true);
    }

    double now = engine().time().time;
    // A jump started at 10.0 s can end only after 10.5 s.
    if (onGround() && (jump || secondJump) && double(startTime) + kLandingDelay < now) {
        if (animator) animator->setTrigger("ground");
        secondJump = false;
        jump = false;
        // A press made after both jumps were used is still pending here; dropping it keeps it from
        // starting a new jump on landing.
        jumpBtn = false;
    }

    readHorizontal(horizontal);
}

// Stick or button starts the first jump, but only the button gives the second, as a stick held up
// would otherwise spend it on the next frame. Starting a jump returns early, so crouching is not
// read in that frame.
void movement::readJumpAndCrouch(float vertical) {
    if (vertical > kStickUp || jumpBtn) {
        if (!jump) {
            jump = true;
            if (animator) animator->setTrigger("jumping");
            startTime = float(engine().time().time);
            jumpBtn = false;
            return;
        }
        if (jumpBtn && !secondJump) {
            engine().log().error(qf::floatText(float(engine().time().time)));
            secondJump = true;
            if (animator) animator->setTrigger("jumping");
            jumpBtn = false;
            return;
        }
    }
    if (!crouch && vertical < kStickDown) {
        if (animator) {
            animator->setTrigger("croching");
            animator->setBool("crouch", true);
        }
        crouch = true;
        if (colliderup) colliderup->setEnabled(false);
    }
}

// With `speed` 1, a stick at 0.7 gives a `move` of 1, at -0.4 gives -0.5, and at 0.1 gives 0.
void movement::readHorizontal(float h) {
    float a = std::fabs(h);
    qf::Animator* anim = animator.get();
    // Exactly 0.5 walks: everything up to the run band's edge is the walk band.
    if (a > kRunBand) {
        move = speed * sign(h);
        if (anim) anim->setBool(sprintParam_, true);
    } else {
        move = a > kDeadZone ? speed * 0.5f * sign(h) : 0.0f;
        if (anim) anim->setBool(sprintParam_, false);
    }
    // The animator gets the size without the sign, since direction is shown by the flipped scale.
    if (anim) anim->setFloat(moveParam_, std::fabs(move));
}

void movement::fixedUpdate() {
    if (isDead()) return;
    // Crouching wins over jumping. With a `move` of 1 the target speed is 5 crouched, 7 in a jump
    // and 10 otherwise.
    float factor = crouch ? 5.0f : (jump ? 7.0f : 10.0f);
    if (qf::Rigidbody* body = rb.get(); body && !body->isStatic()) {
        qf::Vec2 v = body->velocity();
        qf::Vec3 target{move * factor, v.y};
        qf::Vec3 smoothed =
            qf::smoothDamp(qf::Vec3{v.x, v.y}, target, refvelocity, Smoothing, engine().time().deltaTime);
        // Only x is smoothed; y goes back as read, so gravity and the jump keep control of it.
        // `refvelocity` carries the smoothing from step to step.
        body->setVelocity({smoothed.x, v.y});
    }
    // A `move` of 0 keeps the last facing.
    if ((move < 0 && !faceleft) || (move > 0 && faceleft)) Flip();
}

}  // namespace game
