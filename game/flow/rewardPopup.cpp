/*
 * Compares the end menu's coins and stars with last frame's counts and floats a text over the
 * player for each rise.
 */
#include "game/flow/rewardPopup.h"

#include <string>

#include "game/flow/endMenu.h"
#include "game/player/playerManeger.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(rewardPopup)

void rewardPopup::reflect(qf::TypeBuilder<rewardPopup>& t) {
    QF_FIELDS(t, endMenu, playerManeger, popup, offset, coinColor, starColor, coins, stars);
}

void rewardPopup::start() {
    if (!endMenu) endMenu = engine().findObjectOfType<game::endMenu>();
    if (endMenu) {
        // Counts already there at the start are the baseline, so they are not announced as gains.
        coins = endMenu->getStartcoins();
        stars = endMenu->getStars();
    }
}

void rewardPopup::update() {
    if (!endMenu) return;
    int c = endMenu->getStartcoins(), s = endMenu->getStars();
    if (c > coins) pop("+" + std::to_string(c - coins), coinColor);
    if (s > stars) pop("+1 \u2605", starColor);
    // Falls are followed too, so the next rise is measured from the lower count.
    coins = c;
    stars = s;
}

void rewardPopup::pop(const std::string& text, qf::Color color) {
    if (!popup || !playerManeger || !playerManeger->ply) return;
    // Rewards that come close together stack instead of covering each other.
    double now = engine().time().time;
    // Each pop within 0.4 seconds of the previous one stands 0.7 higher: three quick ones sit at
    // 0, 0.7 and 1.4 above the offset.
    stack = now - lastPop < 0.4 ? stack + 1 : 0;
    lastPop = now;
    qf::Vec3 at = playerManeger->ply->position() + qf::Vec3{offset.x, offset.y + 0.7f * float(stack), 0};
    qf::Object& o = engine().instantiate(*popup, at, 0);
    if (auto* label = o.getComponentInChildren<qf::Text>(true)) {
        label->setText(text);
        label->color = color;
    }
}

}  // namespace game
