// Who a contact is with. A character's colliders sit on child objects of its body (the archer's feet,
// legs and chest), so the party is the object of the other collider's body when it rides on one, and the
// collider's own object otherwise. Its tag is what the level objects test ("Player", "enemy"; a shielded
// player is "invisible").
#pragma once
#include <string_view>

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

}  // namespace game
