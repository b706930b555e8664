/*
 * Turns one saved key into a shop offer. On start the label, button and price are set from the
 * saved value; each purchase method then passes key and price to colletion, plays a sound on
 * success, and reads the key again to refresh what is shown. The saved value is the only record of
 * progress, so nothing here counts purchases.
 */
#include "game/progress/iteam.h"

#include "platform/Registry.h"

#include <cstdlib>

#include "game/audio/audioManage.h"
#include "game/progress/colletion.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(iteam)

void iteam::reflect(qf::TypeBuilder<iteam>& t) {
    QF_FIELDS(t, nam, val, btn, txt, item, numtxt, max, isreduse, time, defaltValue, addCount, audioManage);
    QF_OP(t, addIteam);
    QF_OP(t, addSkill);
    QF_OP(t, addtime);
    QF_OP(t, reduseCooldown);
}

int iteam::stored() const {
    return engine().prefs().getInt(nam, defaltValue);
}

// Counts steps in either direction, so durations and cooldowns share it: with val 50, default 5
// and 7 stored, the price is 50 x 3 = 150.
int iteam::price() const {
    return val * (std::abs(defaltValue - stored()) + 1);
}

void iteam::showValue() {
    if (!item && numtxt) numtxt->setText(std::to_string(stored()));
}

void iteam::setInteractable(bool on) {
    if (!btn) return;
    if (auto* b = btn->getComponent<qf::Button>()) b->setInteractable(on);
}

void iteam::bought(bool ok) {
    if (!ok) return;
    if (!audioManage) audioManage = game::audioManage::Instance();
    if (audioManage) audioManage->play("buy");
}

void iteam::start() {
    audioManage = game::audioManage::Instance();
    if (addCount == 0) addCount = 1;
    if (item) {
        // The badge of a one-time item shows while it is owned.
        if (btn) btn->setActive(engine().prefs().getInt(nam, 0) == 1);
    } else {
        showValue();
        int v = stored();
        // For a falling value max is the floor, so the comparison turns round; reaching the limit
        // exactly already disables the button.
        if (isreduse ? max >= v : v >= max) setInteractable(false);
    }
    if (txt) txt->setText(std::to_string(time ? price() : val));
}

void iteam::addIteam() {
    bought(colletion::addIteam(engine().prefs(), nam, val));
}

void iteam::addSkill() {
    bought(colletion::addSkill(engine().prefs(), nam, val, defaltValue, addCount, max));
    showValue();
    if (stored() >= max) setInteractable(false);
}

void iteam::addtime() {
    // The price is worked out before the purchase changes the saved value; the label below then
    // shows the next step's price.
    bought(colletion::addTime(engine().prefs(), nam, price(), defaltValue, max));
    showValue();
    if (stored() >= max) setInteractable(false);
    if (time && txt) txt->setText(std::to_string(price()));
}

void iteam::reduseCooldown() {
    bought(colletion::redusecoolDown(engine().prefs(), nam, price(), defaltValue, max));
    showValue();
    if (stored() <= max) setInteractable(false);
    if (time && txt) txt->setText(std::to_string(price()));
}

}  // namespace game
