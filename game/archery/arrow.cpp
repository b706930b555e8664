/*
 * Carries an arrow from nocking to impact. While it is held, update recomputes angle and length
 * from the bow's two points; once the holder clears aaa, the next update calls Shoot, which gives
 * the object a physics body through launch. From then on fixedUpdate turns it along its velocity,
 * and contacts count by collision or by trigger depending on the type, both paths using hitEnemy
 * for enemies.
 */
#include "game/archery/arrow.h"

#include <cmath>
#include <string>

#include "game/archery/touchCodec.h"
#include "game/audio/audioManage.h"
#include "game/enemies/arrowEfect.h"
#include "game/enemies/enemyMovement.h"
#include "game/player/health.h"
#include "platform/Engine.h"
#include "platform/Feedback.h"
#include "platform/Particles.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace game {

QF_REGISTER(arrow)

void arrow::reflect(qf::TypeBuilder<arrow>& t) {
    QF_FIELDS(t, startPosition, endPosition, aaa, shoot, force, ang, length, shortening, index, rb, count,
              hit, particleBoold, fire, poison, aim);
    QF_OP(t, Shoot);
}

// With force 40, length 0.5 and 0 degrees this gives (-20, 0): update measures the angle from the
// bow's front back to the hand, so the minus sends the arrow forwards.
qf::Vec2 arrow::launchVelocity(float force, float length, float degrees) {
    return qf::rotate({-force * std::fabs(length), 0}, degrees);
}

void arrow::awake() {
    audioManage = audioManage::Instance();
}

void arrow::play(const char* cue) {
    if (audioManage) audioManage->play(cue);
}

void arrow::update() {
    if (startPosition && endPosition) {
        qf::Vec3 s = startPosition->position(), e = endPosition->position();
        ang = std::atan2(s.y - e.y, s.x - e.x) * qf::kRad2Deg;
        length = qf::distance(s, e) - shortening;
    }
    if (aaa) {
        if (shoot) return;
        // Nocked: ride on the drawing hand, pointed along the bow.
        object().setRotation(ang);
        if (startPosition) object().setPosition(startPosition->position());
        return;
    }
    if (!shoot) {
        shoot = true;
        Shoot();
    }
}

void arrow::launch(qf::Object& o, float degrees) {
    auto& body = o.addComponent<qf::Rigidbody>();
    body.setMass(kMass);
    body.setGravityScale(kGravityScale);
    // Fast and thin: swept, so that nothing is crossed between two steps.
    body.setContinuous(true);
    body.setVelocity(launchVelocity(force, length, degrees));
    if (auto* c = o.getComponent<qf::CapsuleCollider>()) c->setEnabled(true);
    if (auto* a = o.getComponent<arrow>()) a->rb = &body;
    play("shoot");
    engine().destroy(o, kLifetime);
}

void arrow::Shoot() {
    if (getComponent<qf::Rigidbody>()) return;
    // Done before launch, which enables the collider, so that piercing types report through
    // onTriggerEnter from the first contact.
    if (piercing(index))
        if (auto* c = getComponent<qf::CapsuleCollider>()) c->setTrigger(true);
    if (index == 5) {
        // Two more arrows 5 degrees above and below, already loosed, so they make no copies of their own.
        for (float spread : {5.0f, -5.0f}) {
            // Cloned before this arrow gets its own body in the last launch, so that each copy
            // receives just the one added for it.
            qf::Object& copy = engine().instantiate(object());
            if (auto* a = copy.getComponent<arrow>()) {
                a->shoot = true;
                a->aaa = false;
                a->length = length;
            }
            launch(copy, ang + spread);
        }
    }
    launch(object(), ang);
}

void arrow::fixedUpdate() {
    if (!shoot || hit) return;
    // The first step keeps the bow's angle; from then on the nose follows the curve of the flight.
    if (count >= 1 && rb) {
        qf::Vec2 v = rb->velocity();
        // A velocity of (-20, 0) has angle 180, which gives 360, the same heading as a launch
        // angle of 0.
        object().setRotation(180 + std::atan2(v.y, v.x) * qf::kRad2Deg);
    }
    count += 1;
}

void arrow::hitEnemy(qf::Object& enemy) {
    if (auto* h = enemy.getComponent<health>()) h->reduceHealth(kDamage);
    if (auto* legs = enemy.getComponent<enemyMovement>()) legs->turnPlayer(object());
    if (auto* effect = enemy.getComponent<arrowEfect>()) effect->hit(index, fire.get(), poison.get());
    if (particleBoold) {
        qf::Object& blood = particleBoold->object();
        blood.setActive(true);
        // On a piercing arrow's second hit the effect has no parent any more, so it only replays
        // and no second removal is scheduled.
        if (blood.parent()) {
            // Left behind where the hit happened, and cleared away after a while.
            blood.setParent(nullptr, true);
            engine().destroy(blood, kLifetime);
        }
        particleBoold->play();
    }
}

void arrow::onCollisionEnter(const qf::Contact& c) {
    if (piercing(index)) return;
    if (hit) {
        engine().destroy(object());
        return;
    }
    // Set before anything else so that a further contact cannot hurt twice and fixedUpdate stops
    // turning the arrow.
    hit = true;
    engine().log().error(std::string(c.otherTag));
    if (c.otherTag == "enemy") {
        if (c.other) hitEnemy(*c.other);
    } else {
        play("hit");
        if (auto* fx = qf::feedback(engine())) fx->puff(c.point);  // dust where it struck
    }
    engine().destroy(object());
}

void arrow::onTriggerEnter(const qf::Contact& c) {
    // This path leaves hit unset, so a piercing arrow can hurt several enemies and lasts until the
    // timed removal set in launch.
    if (!piercing(index) || hit) return;
    engine().log().error(std::string(c.otherTag));
    if (c.otherTag == "enemy") {
        if (c.other) hitEnemy(*c.other);
    } else {
        play("hit");
    }
}

}  // namespace game
