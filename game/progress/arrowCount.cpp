#include "game/progress/arrowCount.h"

#include "game/player/playerManeger.h"
#include "game/progress/colletion.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(arrowCount)

void arrowCount::reflect(qf::TypeBuilder<arrowCount>& t) {
    QF_FIELDS(t, button, type, text, index, playerManeger, slotNum, sprites, sprite);
    QF_OP(t, set);
    QF_OP(t, setarrow);
}

void arrowCount::start() {
    qf::Prefs& prefs = engine().prefs();
    set(slotNum == 0 ? prefs.getInt(prefKeys::bowskin.key, prefKeys::bowskin.fallback)
                     : prefs.getInt(prefKeys::aroowslot(slotNum), index));
}

void arrowCount::set(int i) {
    index = i;
    type = prefKeys::arrow(i);
    if (sprite && i >= 0 && size_t(i) < sprites.size()) sprite->setSprite(sprites[size_t(i)]);
}

void arrowCount::update() {
    qf::Prefs& prefs = engine().prefs();
    int equipped = prefs.getInt(prefKeys::bowskin.key, prefKeys::bowskin.fallback);
    if (index != equipped && index != 0) {
        int left = colletion::getSkill(prefs, type);
        // Shown again when a slot takes a counted type after holding the equipped one.
        if (text) {
            text->object().setActive(true);
            text->setText(std::to_string(left));
        }
        if (button) button->setInteractable(left > 0);
    } else {
        // The label's object goes, so a badge behind the number goes with it.
        if (text) text->object().setActive(false);
        if (button) button->setInteractable(true);
    }
}

void arrowCount::setarrow() {
    if (playerManeger) playerManeger->setArrow(index, slotNum);
}

}  // namespace game
