// Who a contact is with. A character's colliders sit on child objects of its body (the archer's feet,
// legs and chest), so the party is the object of the other collider's body when it rides on one, and the
// collider's own object otherwise. Its tag is what the level objects test ("Player", "enemy"; a shielded
// player is "invisible").
#pragma once
#include <string_view>

#include "game/player/health.h"
#include "platform/Physics.h"

namespace game {

inline qf::Object* contactParty(const qf::Contact& c) {
    if (qf::Collider* other = c.collider.get())
        if (qf::Rigidbody* body = other->attachedRigidbody()) return &body->object();
    return c.other.get();
}

inline bool touchedBy(const qf::Contact& c, std::string_view tag) {
    qf::Object* o = contactParty(c);
    return o ? o->compareTag(tag) : c.otherTag == tag;
}

// The same, and not a corpse: a dead character keeps its tag and its feet sensor while it falls, but no
// longer counts for stars, checkpoints or the level end.
inline bool touchedByLiving(const qf::Contact& c, std::string_view tag) {
    if (!touchedBy(c, tag)) return false;
    qf::Object* o = contactParty(c);
    const game::health* h = o ? o->getComponent<game::health>() : nullptr;
    return !(h && h->dead);
}

}  // namespace game
