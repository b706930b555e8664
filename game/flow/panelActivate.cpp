/*
 * Brings the chosen panel to the front by sibling order, with a click, and hides none of the
 * others.
 */
#include "game/flow/panelActivate.h"

#include "game/audio/audioManage.h"
#include "platform/Engine.h"

namespace game {

QF_REGISTER(panelActivate)

void panelActivate::reflect(qf::TypeBuilder<panelActivate>& t) {
    QF_FIELDS(t, panels, audioManage);
    QF_OP(t, activate);
}

void panelActivate::start() {
    audioManage = audioManage::Instance();
}

void panelActivate::activate(int n) {
    if (!audioManage) audioManage = audioManage::Instance();
    if (audioManage) audioManage->clickSound();
    // A bad index or an empty slot has already clicked, but moves nothing.
    if (n < 0 || n >= int(panels.size()) || !panels[size_t(n)]) return;
    panels[size_t(n)]->setSiblingIndex(int(panels.size()) - 1);
}

}  // namespace game
