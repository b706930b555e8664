// The steps every enemy component shares: its cues, its mirror flip, telling the player apart in a contact
// and finding the player's current archer.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
struct Contact;
}

namespace game {

class audioManage;
class health;
class playerManeger;

class enemyBase : public qf::Component {
public:
    // The player's archer in a contact, or nullptr when the other party is not tagged "Player" (a shielded
    // player is "invisible" and is not found).
    static qf::Object* playerIn(const qf::Contact& c);
    // True once that health has died; an absent health counts as alive.
    static bool isDead(const qf::Ref<game::health>& h);
    // Toggles `faceleft` and mirrors the object by its local x scale.
    static void flip(qf::Object& o, bool& faceleft);

protected:
    enemyBase() = default;
    enemyBase(const enemyBase&) = default;

    // Plays a cue through the audio manager; nothing without one.
    static void play(const qf::Ref<game::audioManage>& audio, const std::string& cue);
    // The player manager's current archer; in a scene without a manager, the active object tagged "Player";
    // or nullptr.
    qf::Object* currentPlayer(const qf::Ref<game::playerManeger>& manager) const;
};

}  // namespace game
