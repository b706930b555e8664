/*
 * Copies the shared coin balance into a label, so a change shows up without the balance having to
 * notify anyone.
 */
#include "game/progress/coinshow.h"

#include "game/progress/coin.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(coinshow)

void coinshow::reflect(qf::TypeBuilder<coinshow>& t) {
    QF_FIELDS(t, text);
}

void coinshow::update() {
    if (text) text->setText(std::to_string(coin::Instance(engine().prefs()).getcoin()));
}

}  // namespace game
