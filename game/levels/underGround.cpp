/*
 * Takes hit points from whatever stays in contact with the zone, through `hurt`, which passes over
 * objects without a `health` component.
 */
#include "game/levels/underGround.h"

#include "platform/Registry.h"

#include "game/levels/contactParty.h"
#include "game/player/health.h"

namespace game {

QF_REGISTER(underGround)

void underGround::reflect(qf::TypeBuilder<underGround>&) {}

namespace {
void hurt(qf::Object& o) {
    if (auto* h = o.getComponent<health>()) h->reduceHealth(1000);
}
}  // namespace

void underGround::onCollisionStay(const qf::Contact& c) {
    qf::Object* o = contactParty(c);
    if (o && (o->compareTag("Player") || o->compareTag("enemy"))) hurt(*o);
}

// Trigger contacts count for the player alone; enemies are hurt only through solid contact.
void underGround::onTriggerStay(const qf::Contact& c) {
    qf::Object* o = contactParty(c);
    if (o && o->compareTag("Player")) hurt(*o);
}

}  // namespace game
