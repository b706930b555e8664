#include "game/levels/star.h"

#include "game/audio/audioManage.h"
#include "game/flow/endMenu.h"
#include "game/levels/contactParty.h"
#include "platform/Engine.h"
#include "platform/Feedback.h"
#include "platform/Registry.h"

namespace game {

QF_REGISTER(star)

void star::reflect(qf::TypeBuilder<star>& t) {
    QF_FIELDS(t, endMenu, iscolect);
}

void star::start() {
    if (!endMenu) endMenu = engine().findObjectOfType<game::endMenu>();
}

void star::onTriggerEnter(const qf::Contact& c) {
    // Two colliders of the player can touch in the same step: the flag counts the star once.
    if (iscolect || !touchedByLiving(c, "Player")) return;
    iscolect = true;
    if (endMenu) endMenu->addStars(1);
    // A sparkle where it was and a chime: nothing of the game's state.
    if (auto* fx = qf::feedback(engine())) fx->sparkle({position().x, position().y});
    if (auto* audio = audioManage::Instance()) audio->play("star");
    object().setActive(false);
}

}  // namespace game
