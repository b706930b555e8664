#include "game/progress/arrowCount.h"

#include "platform/Registry.h"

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

// Out of line: the frame's usual path, with nothing to read again, then sets up no text.
[[gnu::noinline]] void arrowCount::read(qf::Prefs& prefs) {
    equipped_ = prefs.getInt(prefKeys::bowskin.key, prefKeys::bowskin.fallback);
    left_ = colletion::getSkill(prefs, type);
    leftText_ = std::to_string(left_);
    readType_ = type;
    readAt_ = prefs.revision();
    read_ = true;
}

void arrowCount::update() {
    qf::Prefs& prefs = engine().prefs();
    if (!read_ || readAt_ != prefs.revision() || readType_ != type) read(prefs);
    if (index != equipped_ && index != 0) {
        // Shown again when a slot takes a counted type after holding the equipped one.
        if (qf::Text* t = text.get()) {
            t->object().setActive(true);
            if (t->text != leftText_) t->setText(leftText_);
        }
        if (qf::Button* b = button.get()) b->setInteractable(left_ > 0);
    } else {
        // The label's object goes, so a badge behind the number goes with it.
        if (qf::Text* t = text.get()) t->object().setActive(false);
        if (qf::Button* b = button.get()) b->setInteractable(true);
    }
}

void arrowCount::setarrow() {
    if (playerManeger) playerManeger->setArrow(index, slotNum);
}

}  // namespace game
