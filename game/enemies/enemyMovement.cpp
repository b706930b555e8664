/*
 * Chooses each frame between holding still, attacking and patrolling. While walking, update()
 * picks a signed `move` from the two markers and the facing, and walk() turns it into a smoothed
 * body velocity and a flip when needed. The attack state is entered and left through the bound
 * change-state calls, and turnPlayer() changes facing and pace from outside.
 */
#include "game/enemies/enemyMovement.h"

#include <cmath>

#include "game/audio/audioManage.h"
#include "game/player/health.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace game {

QF_REGISTER(enemyMovement)

void enemyMovement::reflect(qf::TypeBuilder<enemyMovement>& t) {
    QF_FIELDS(t, startPos, stopPos, faceleft, dead, rb, animator, hurt, refvelocity, Smoothing, move, speed,
              normalspeed, speedUpspeed, health, froze, state, audioManage);
    QF_OP(t, Flip);
    QF_OP(t, startAttack);
    QF_OP(t, stopAttack);
    QF_OP(t, changeStatetowalk);
    QF_OP(t, changeStatetoattack);
    QF_OP(t, Play);
}

void enemyMovement::start() {
    audioManage = audioManage::Instance();
    if (auto* h = getComponent<game::health>()) health = h;
}

void enemyMovement::update() {
    if (isDead() || froze) {
        // Closes an open strike window, as the attack may be cut short before its stopAttack().
        hurt = false;
        return;
    }
    if (state == stateType::attack) {
        // The body is left to physics: it slides or stands.
        if (animator) animator->setBool(attackParam_, true);
        return;
    }
    // With markers at 0 and 10, an enemy facing right walks on until x passes 10, then gets a
    // negative move and is flipped by walk(). Facing left, it keeps going until x drops below 0.
    // Exactly on the marker ahead, the last move stands.
    if (startPos && stopPos) {
        float x = position().x, a = startPos->position().x, b = stopPos->position().x;
        if (x < b && !faceleft)
            move = speed;
        else if (x > b)
            move = -speed;
        else if (x > a && faceleft)
            move = -speed;
        else if (x < a)
            move = speed;
    }
    if (animator) {
        animator->setFloat(moveParam_, std::fabs(move));
        animator->setBool(attackParam_, false);
    }
    walk();
}

void enemyMovement::walk() {
    if (rb && !rb->isStatic()) {
        qf::Vec2 v = rb->velocity();
        // The target is five times `move`, so speed 1 aims at 5 units a second. The y speed is its
        // own target, which leaves falling and jumping to physics.
        qf::Vec3 smoothed = qf::smoothDamp({v.x, v.y, 0}, {move * 5, v.y, 0}, refvelocity, Smoothing,
                                           engine().time().deltaTime);
        rb->setVelocity({smoothed.x, smoothed.y});
    }
    if ((move < 0 && !faceleft) || (move > 0 && faceleft)) Flip();
}

void enemyMovement::Flip() {
    flip(object(), faceleft);
}

void enemyMovement::turnPlayer(qf::Object& t) {
    if (isDead() || froze) return;
    float tx = t.position().x, x = position().x;
    // The patrol reads `faceleft`, so between the markers this turn also reverses the walk.
    if ((tx > x && faceleft) || (tx < x && !faceleft)) Flip();
    startRoutine(speedUp());
}

qf::Routine enemyMovement::speedUp() {
    // Each hit hurries on its own; the first to end brings the pace back.
    speed = speedUpspeed;
    co_await qf::seconds(kSpeedUpTime);
    speed = normalspeed;
}

void enemyMovement::Play(std::string s) {
    play(audioManage, s);
}

}  // namespace game
