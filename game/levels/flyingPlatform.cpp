/*
 * Chooses a travel direction in update from the platform's place between its two markers, and walk
 * eases the body's velocity towards it. Collisions note who stands on top, and the next physics
 * step carries that rider along x.
 */
#include "game/levels/flyingPlatform.h"

#include "game/levels/contactParty.h"
#include "platform/Engine.h"
#include "platform/Physics.h"

namespace game {

QF_REGISTER(flyingPlatform)

void flyingPlatform::reflect(qf::TypeBuilder<flyingPlatform>& t) {
    QF_FIELDS(t, startPos, stopPos, faceleft, rb, refvelocity, Smoothing, move, speed, isvertical);
    QF_OP(t, walk);
    QF_OP(t, Flip);
}

void flyingPlatform::start() {
    if (startPos) setPosition(startPos->position());
}

void flyingPlatform::update() {
    if (!startPos || !stopPos) return;
    auto along = [this](qf::Vec3 v) { return isvertical ? v.y : v.x; };
    float p = along(position());
    float s = along(startPos->position());
    float e = along(stopPos->position());
    qf::Vec3 d3 = qf::normalize(stopPos->position() - startPos->position());
    qf::Vec2 d{d3.x, d3.y};
    // faceleft remembers the current leg. With markers at 0 and 10, reaching 10 turns move
    // negative and walk sets faceleft, so at 9 the second branch still heads back; at 0 the last
    // branch turns it forward again.
    if (p < e && !faceleft)
        move = d * speed;
    else if (p >= e || (p > s && faceleft))
        move = d * -speed;
    else if (p <= s)
        move = d * speed;
    walk();
}

void flyingPlatform::onCollisionStay(const qf::Contact& c) {
    // Standing on it: the contact pushes the player up, away from the platform.
    if (touchedBy(c, "Player") && c.normal.y < -0.5f) rider = contactParty(c);
}

void flyingPlatform::fixedUpdate() {
    qf::Object* r = rider.get();
    // Cleared on every step, so onCollisionStay has to name the rider again; otherwise a player
    // who has jumped off would still be carried.
    rider = nullptr;
    if (!r || !rb) return;
    qf::Vec3 p = r->position();
    r->setPosition({p.x + rb->velocity().x * engine().time().deltaTime, p.y, p.z});
}

void flyingPlatform::walk() {
    if (rb && !rb->isStatic()) {
        qf::Vec2 v = rb->velocity();
        // The same smoothing either way: only the axis the platform travels along differs in content.
        qf::Vec3 next = qf::smoothDamp({v.x, v.y, 0}, {move.x, move.y, 0}, refvelocity, Smoothing,
                                       engine().time().deltaTime);
        rb->setVelocity({next.x, next.y});
    }
    // Runs even when the body is static or unset, because update reads faceleft to choose the next
    // direction.
    float a = isvertical ? move.y : move.x;
    if (a < 0 && !faceleft)
        faceleft = true;
    else if (a > 0 && faceleft)
        faceleft = false;
}

}  // namespace game
