/*
 * Counts the coins and stars of one run and handles continuing and doubling. Coins go into the
 * run's total and the player's balance together, while stars are counted here alone. Both ways to
 * continue end in setNew, whose flag lets a single continue through.
 */
#include "game/flow/endMenu.h"

#include <string>

#include "game/player/playerManeger.h"
#include "game/progress/coin.h"
#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(endMenu)

void endMenu::reflect(qf::TypeBuilder<endMenu>& t) {
    QF_FIELDS(t, startcoins, stars, coinTxt, starsTxt, playerManeger, panel, x2coin, starTxtgame, issetnew,
              countiueBtn, isdouble);
    QF_OP(t, addCoin);
    QF_OP(t, addStars);
    QF_OP(t, continueGame);
    QF_OP(t, videoContinue);
    QF_OP(t, setNew);
    QF_OP(t, doubleCoin);
    QF_OP(t, endgame);
    QF_OP(t, getStars);
    QF_FIELDS(t, continueCoins);
}

void endMenu::start() {
    issetnew = false;
    startcoins = 0;
    stars = 0;
}

void endMenu::addCoin(int i) {
    // Doubling adds the total to itself, so a plain sum could overflow an int.
    startcoins = qf::addSaturated(startcoins, i);
    coin::Instance(engine().prefs()).addCoins(i);
    if (coinTxt) coinTxt->setText(std::to_string(startcoins));
}

void endMenu::addStars(int i) {
    stars += i;
    if (starTxtgame) starTxtgame->setText(std::to_string(stars));
}

void endMenu::update() {
    // Only while the loss panel shows the button: a price the balance cannot pay greys it out.
    qf::Button* b = continueCoins.get();
    if (!b || !b->object().activeInHierarchy()) return;
    // A continue already used greys the button out as well, whatever the balance.
    bool affordable = !issetnew && coin::Instance(engine().prefs()).getcoin() >= kContinuePrice;
    if (b->interactable != affordable) b->setInteractable(affordable);
}

void endMenu::continueGame() {
    // Tested before paying: setNew does nothing after the first continue, so the price would be
    // taken for nothing.
    if (issetnew) return;
    coin& balance = coin::Instance(engine().prefs());
    if (balance.getcoin() < kContinuePrice) return;
    balance.removeCoin(kContinuePrice);
    setNew();
}

void endMenu::videoContinue() {
    setNew();
}

void endMenu::setNew() {
    if (issetnew) return;
    issetnew = true;
    if (playerManeger) {
        playerManeger->numOfPlayers = 3;
        playerManeger->spond();
    }
    if (panel) panel->setActive(false);
    if (countiueBtn) countiueBtn->setActive(false);
}

void endMenu::doubleCoin() {
    if (isdouble) return;
    isdouble = true;
    if (x2coin) x2coin->setActive(false);
    // A run total of 150 becomes 300, and the balance gains another 150.
    addCoin(startcoins);
}

void endMenu::endgame() {
    if (starsTxt) starsTxt->setText(std::to_string(stars));
    if (coinTxt) coinTxt->setText(std::to_string(startcoins));
}

}  // namespace game
