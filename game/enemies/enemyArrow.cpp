/*
 * Holds an arrow between two bow points, launches it as a physics body and turns it along its path
 * until it strikes the player. The caller first binds both points and runs setArrow(), then calls
 * Shoot(). From then on fixedUpdate() does the turning, and the first player contact sets `hit`,
 * which ends both turning and damage.
 */
#include "game/enemies/enemyArrow.h"

#include <cmath>

#include "game/archery/touchCodec.h"
#include "game/audio/audioManage.h"
#include "game/player/health.h"
#include "platform/Engine.h"
#include "platform/Particles.h"
#include "platform/Physics.h"

namespace game {

QF_REGISTER(enemyArrow)

void enemyArrow::reflect(qf::TypeBuilder<enemyArrow>& t) {
    QF_FIELDS(t, startPosition, endPosition, ang, shoot, force, rb, length, count, sprite, hit, aim, aaa,
              damage, damageTxt, particleBoold, audioManage, check, counst);
    QF_OP(t, Shoot);
}

void enemyArrow::start() {
    check = false;
    audioManage = audioManage::Instance();
}

void enemyArrow::place() {
    if (!startPosition || !endPosition) return;
    qf::Vec3 s = startPosition->position(), e = endPosition->position();
    ang = std::atan2(s.y - e.y, s.x - e.x) * qf::kRad2Deg;
    length = qf::distance(e, s) - 0.5f;
    object().setRotation(ang);
    object().setPosition(s);
}

// Placed again at the end of the frame, so the arrow picks up any movement of the hand made during
// it.
qf::Routine enemyArrow::setArrow() {
    place();
    co_await qf::endOfFrame();
    place();
    co_await qf::nextFrame();
}

void enemyArrow::Shoot() {
    shoot = true;
    // An existing body means the launch is done, so a repeated call adds no second push or
    // removal.
    if (getComponent<qf::Rigidbody>()) return;
    auto& body = object().addComponent<qf::Rigidbody>();
    rb = &body;
    body.setMass(kMass);
    // Thin and fast: swept, so that nothing is crossed between two steps.
    body.setContinuous(true);
    // `ang` points from the rest back to the hand, hence the negative x. A hand 1.5 from the rest
    // gives a length of 1 and, at force 40, a speed of 40.
    body.setVelocity(qf::rotate({-force * std::fabs(length), 0}, ang));
    if (auto* c = getComponent<qf::CapsuleCollider>()) c->setEnabled(true);
    if (auto* c = getComponent<qf::EdgeCollider>()) c->setEnabled(true);
    engine().destroy(object(), kLifetime);
}

void enemyArrow::fixedUpdate() {
    if (!shoot || hit) return;
    // The first step keeps the launch angle; then the point follows the flight.
    if (count >= 1 && rb) {
        qf::Vec2 v = rb->velocity();
        // Half a turn matches the backward-pointing launch angle: velocity (-40, 0) gives 180 +
        // 180 = 360, the same as 0.
        object().setRotation(180 + std::atan2(v.y, v.x) * qf::kRad2Deg);
    }
    count += 1;
}

void enemyArrow::onCollisionEnter(const qf::Contact& c) {
    if (hit) return;
    qf::Object* p = playerIn(c);
    if (!p) return;
    hit = true;
    if (auto* h = p->getComponent<health>()) h->reduceHealth(float(damage));
}

}  // namespace game
