#include "game/progress/skinGame.h"

#include <string>

#include "game/progress/skintype.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"

namespace game {

QF_REGISTER(skinGame)

void skinGame::reflect(qf::TypeBuilder<skinGame>& t) {
    QF_FIELDS(t, skintypes, type, index, isarrow);
    QF_OP(t, changeSkin);
    QF_OP(t, setIndex);
}

void skinGame::start() {
    // An arrow is dressed by the bow that looses it.
    if (isarrow || !engine().hasPrefs()) return;
    index = engine().prefs().getInt(type, 0);
    // A worn index the parts have no look for (a damaged save) shows skin 0.
    for (auto& part : skintypes)
        if (part && !part->hasSkin(index)) {
            engine().log().warning("skinGame " + type + ": no skin " + std::to_string(index) +
                                   "; showing skin 0");
            index = 0;
            break;
        }
    changeSkin(index);
}

void skinGame::changeSkin(int i) {
    for (auto& part : skintypes)
        if (part) part->changeSkin(i);
}

void skinGame::setIndex(int i) {
    index = i;
    changeSkin(i);
}

}  // namespace game
