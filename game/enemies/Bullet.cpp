/*
 * Launches a bullet along its object's rotation, reversed for a left shot, and schedules its
 * removal so that a miss does not fly forever; a trigger contact removes it sooner.
 */
#include "game/enemies/Bullet.h"

#include "game/player/health.h"
#include "platform/Engine.h"
#include "platform/Physics.h"

namespace game {

QF_REGISTER(Bullet)

void Bullet::reflect(qf::TypeBuilder<Bullet>& t) {
    QF_FIELDS(t, speed, rb);
    QF_OP(t, shoot);
}

void Bullet::shoot(bool left) {
    if (!rb) rb = getComponent<qf::Rigidbody>();
    // With speed 10 and no rotation this gives (10, 0), which a left shot turns into (-10, 0).
    qf::Vec2 v = qf::rotate({speed, 0}, object().rotation());
    if (left) v = {0.0f - v.x, 0.0f - v.y};  // no "-0" in the log
    if (rb) rb->setVelocity(v);
    engine().destroy(object(), kLifetime);
    engine().log().error("(" + qf::floatText(v.x) + ", " + qf::floatText(v.y) + ")");
}

void Bullet::onTriggerEnter(const qf::Contact& c) {
    if (qf::Object* p = playerIn(c))
        if (auto* h = p->getComponent<health>()) h->reduceHealth(kDamage);
    engine().destroy(object());
}

}  // namespace game
