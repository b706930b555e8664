/*
 * Fills in an offer's two labels at start and carries out the exchange on a press. The balance
 * check and both transfers happen in colletion::addCoin.
 */
#include "game/progress/coinBuy.h"

#include "platform/Registry.h"

#include <string>

#include "game/audio/audioManage.h"
#include "game/progress/colletion.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(coinBuy)

void coinBuy::reflect(qf::TypeBuilder<coinBuy>& t) {
    QF_FIELDS(t, coins, val, text, cointext, audioManage);
    QF_OP(t, buyCoin);
}

void coinBuy::start() {
    audioManage = game::audioManage::Instance();
    if (text) text->setText(std::to_string(val));
    if (cointext) cointext->setText(std::to_string(coins) + " coins");
}

void coinBuy::buyCoin() {
    // With too few gems the press ends here, without a sound.
    if (!colletion::addCoin(engine().prefs(), coins, val)) return;
    if (!audioManage) audioManage = game::audioManage::Instance();
    if (audioManage) audioManage->play("buy");
}

}  // namespace game
