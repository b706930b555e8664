/*
 * Implements the purchases and counters behind the shop, and shows the three totals. Gems, stars,
 * skills and items are read from the store and written back per call, whereas coins go through the
 * shared coin object. Purchases in coins first call pay and touch their own key only after it
 * succeeds. The component itself just polls the totals every frame, so operations need not tell it
 * about changes.
 */
#include "game/progress/colletion.h"

#include "platform/Math.h"

#include <algorithm>

#include "game/progress/coin.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(colletion)

void colletion::reflect(qf::TypeBuilder<colletion>& t) {
    QF_FIELDS(t, gemTxt, coinTxt, starTxt);
}

namespace {
int read(qf::Prefs& prefs, const prefKeys::IntKey& k) {
    return prefs.getInt(k.key, k.fallback);
}
void add(qf::Prefs& prefs, const prefKeys::IntKey& k, int i) {
    // Saturates at the int limits instead of overflowing.
    prefs.setInt(k.key, qf::addSaturated(read(prefs, k), i));
}
}  // namespace

int colletion::getGems(qf::Prefs& prefs) {
    return read(prefs, prefKeys::gem);
}
void colletion::addGems(qf::Prefs& prefs, int i) {
    add(prefs, prefKeys::gem, i);
}
void colletion::removeGems(qf::Prefs& prefs, int i) {
    prefs.setInt(prefKeys::gem.key, qf::subSaturated(read(prefs, prefKeys::gem), i));
}

int colletion::getStars(qf::Prefs& prefs) {
    return read(prefs, prefKeys::Totalstars);
}
void colletion::addStars(qf::Prefs& prefs, int i) {
    add(prefs, prefKeys::Totalstars, i);
}
void colletion::removeStars(qf::Prefs& prefs, int i) {
    add(prefs, prefKeys::Totalstars, -i);
}

// Every skill counter reads as 2 before its first use, whatever the key.
int colletion::getSkill(qf::Prefs& prefs, const std::string& name) {
    return prefs.getInt(name, 2);
}
void colletion::removeSkill(qf::Prefs& prefs, const std::string& name) {
    // A counter never written reads as 2, so its first removal stores 1.
    prefs.setInt(name, getSkill(prefs, name) - 1);
}

bool colletion::getIteam(qf::Prefs& prefs, const std::string& name) {
    return prefs.getInt(name, prefKeys::itemFallback) == 1;
}

namespace {
// Takes the price from the balance when it is there; the store follows at once.
bool pay(qf::Prefs& prefs, int co) {
    coin& balance = coin::Instance(prefs);
    // A balance equal to the price is enough: 50 coins buy an item for 50 and leave 0.
    if (balance.getcoin() < co) return false;
    balance.removeCoin(co);
    return true;
}
}  // namespace

bool colletion::addIteam(qf::Prefs& prefs, const std::string& name, int co) {
    if (!pay(prefs, co)) return false;
    prefs.setInt(name, 1);
    return true;
}

bool colletion::addSkill(qf::Prefs& prefs, const std::string& name, int co, int de, int add, int /*max*/) {
    if (!pay(prefs, co)) return false;
    // `de` stands in for a key never written: with `de` 2 and `add` 3 the first purchase stores 5.
    prefs.setInt(name, prefs.getInt(name, de) + add);
    return true;
}

bool colletion::addTime(qf::Prefs& prefs, const std::string& name, int co, int de, int max) {
    if (!pay(prefs, co)) return false;
    // The upper bound is at least `de`, since std::clamp needs its bounds in order. With `de` 5
    // and `max` 8, a stored 7 becomes 8, and a stored 8 stays 8 although the price is taken.
    prefs.setInt(name, std::clamp(prefs.getInt(name, de) + 1, de, std::max(de, max)));
    return true;
}

bool colletion::redusecoolDown(qf::Prefs& prefs, const std::string& name, int co, int de, int min) {
    if (!pay(prefs, co)) return false;
    // The lower bound is at most `de`, for the same reason. With `de` 20 and `min` 10, an unset
    // key becomes 19 and a stored 10 stays 10.
    prefs.setInt(name, std::clamp(prefs.getInt(name, de) - 1, std::min(min, de), de));
    return true;
}

bool colletion::addCoin(qf::Prefs& prefs, int i, int val) {
    int gems = getGems(prefs);
    // Tested before either balance changes, so a refused exchange leaves both gems and coins
    // alone.
    if (gems < val) return false;
    prefs.setInt(prefKeys::gem.key, qf::subSaturated(gems, val));
    coin::Instance(prefs).addCoins(i);
    return true;
}

void colletion::start() {
    if (gemTxt) gemTxt->setText(std::to_string(getGems(engine().prefs())));
}

void colletion::update() {
    qf::Prefs& prefs = engine().prefs();
    if (gemTxt) gemTxt->setText(std::to_string(getGems(prefs)));
    if (coinTxt) coinTxt->setText(std::to_string(coin::Instance(prefs).getcoin()));
    if (starTxt) starTxt->setText(std::to_string(getStars(prefs)));
}

}  // namespace game
