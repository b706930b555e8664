/*
 * Routes a tap on a skin to its page according to `lockskin`, and keeps the two markers in step
 * with what the page reports. The flag lives only in this component; nothing here stores it.
 */
#include "game/progress/SkinButton.h"

#include "platform/Registry.h"

#include "game/progress/skin.h"
#include "platform/Engine.h"

namespace game {

QF_REGISTER(SkinButton)

void SkinButton::reflect(qf::TypeBuilder<SkinButton>& t) {
    QF_FIELDS(t, checkmark, skin, unlockskin, lockskin, index, details, price);
    QF_OP(t, unlock);
    QF_OP(t, change);
    QF_OP(t, click);
}

void SkinButton::unlock() {
    // From here on click takes the changeSkin branch.
    lockskin = false;
    if (unlockskin) unlockskin->setActive(false);
}

void SkinButton::change(bool b) {
    if (checkmark) checkmark->setActive(b);
    engine().log().error(b ? "true" : "false");
}

void SkinButton::click() {
    engine().log().error(lockskin ? "true" : "false");
    // Without an owning page a tap has no effect.
    if (!skin) return;
    if (lockskin)
        skin->changeskintemp(index);
    else
        skin->changeSkin(index);
}

}  // namespace game
