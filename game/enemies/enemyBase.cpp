/*
 * Small null-tolerant helpers that the enemy components call for contacts, facing, sound and
 * player lookup.
 */
#include "game/enemies/enemyBase.h"

#include "game/audio/audioManage.h"
#include "game/levels/contactParty.h"
#include "game/player/health.h"
#include "game/player/playerManeger.h"
#include "platform/Engine.h"
#include "platform/Physics.h"

namespace game {

qf::Object* enemyBase::playerIn(const qf::Contact& c) {
    qf::Object* party = contactParty(c);
    return party && party->compareTag("Player") ? party : nullptr;
}

bool enemyBase::isDead(const qf::Ref<game::health>& h) {
    return h && h->dead;
}

void enemyBase::flip(qf::Object& o, bool& faceleft) {
    faceleft = !faceleft;
    qf::Vec3 s = o.localScale();
    // Flag and scale change together, so two flips restore both: 1.5 becomes -1.5, then 1.5 again.
    s.x = -s.x;
    o.setLocalScale(s);
}

void enemyBase::play(const qf::Ref<game::audioManage>& audio, const std::string& cue) {
    if (audio) audio->play(cue);
}

qf::Object* enemyBase::currentPlayer(const qf::Ref<game::playerManeger>& manager) const {
    // With a manager its answer is final, even when empty; the tag search is for scenes without
    // one.
    if (manager) return manager->ply.get();
    return engine().findWithTag("Player");
}

}  // namespace game
