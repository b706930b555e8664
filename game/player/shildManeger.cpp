/*
 * Ties a stored number of shield uses to a button with a cooldown. `count` is the state shared
 * with skillCooldown: this component clears it when a cooldown begins, and the routine sets it
 * back to 1 at the end. update turns that state and the stored uses into the button's interactable
 * flag, while shildActive checks both again before it spends a use.
 */
#include "game/player/shildManeger.h"

#include "platform/Registry.h"

#include <string>

#include "game/audio/audioManage.h"
#include "game/flow/mainMenu.h"
#include "game/player/playerManeger.h"
#include "game/player/shild.h"
#include "game/player/skillCooldown.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(shildManeger)

void shildManeger::reflect(qf::TypeBuilder<shildManeger>& t) {
    QF_FIELDS(t, shild1, button, num, count, image, menu, cooldown, audioManage);
    QF_OP(t, shildActive);
}

int shildManeger::uses() const {
    return engine().prefs().getInt(prefKeys::shild001.key, prefKeys::shild001.fallback);
}

void shildManeger::setInteractable(bool on) {
    if (button) button->setInteractable(on);
}

void shildManeger::start() {
    audioManage = game::audioManage::Instance();
    if (uses() <= 0) setInteractable(false);
    if (num) num->setText(std::to_string(uses()));
    cooldown = engine().prefs().getInt(prefKeys::shildcooldown.key, prefKeys::shildcooldown.fallback);
    // Above 1 shows full: the overlay starts full for any cooldown of a second or more.
    if (image) image->setFillAmount(float(cooldown));
    // Cleared before the routine starts, because a cooldown of 0 or less sets `count` to 1 without
    // waiting.
    count = 0;
    startRoutine(skillCooldown(cooldown, count, image, menu));
}

void shildManeger::update() {
    if (menu && menu->isPause) return;
    // Uses are read from the store each time, so a changed stock shows in the button on the next
    // unpaused frame.
    setInteractable(count >= 1 && uses() > 0);
}

void shildManeger::shildActive() {
    qf::Prefs& prefs = engine().prefs();
    // The exact comparison works because `count` is only assigned whole values: 0 here and 1 by
    // the routine.
    if (uses() > 0 && count == 1) {
        prefs.setInt(prefKeys::shild001.key, uses() - 1);
        if (!audioManage) audioManage = game::audioManage::Instance();
        if (audioManage) audioManage->play("power");
        if (shild1 && shild1->shild) shild1->shild->openShild();
        count = 0;
        startRoutine(skillCooldown(cooldown, count, image, menu));
    }
    if (uses() <= 0) setInteractable(false);
    if (num) num->setText(std::to_string(uses()));
}

}  // namespace game
