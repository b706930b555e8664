#include "game/levels/endLevel.h"

#include "game/flow/mainMenu.h"
#include "game/levels/contactParty.h"
#include "platform/Engine.h"

namespace game {

QF_REGISTER(endLevel)

void endLevel::reflect(qf::TypeBuilder<endLevel>& t) {
    QF_FIELDS(t, mainMenu);
}

void endLevel::start() {
    if (!mainMenu) mainMenu = engine().findObjectOfType<game::mainMenu>();
}

void endLevel::onTriggerEnter(const qf::Contact& c) {
    // Every new contact wins again: the flow controller only repeats what is already written.
    if (touchedByLiving(c, "Player") && mainMenu) mainMenu->winLevel();
}

}  // namespace game
