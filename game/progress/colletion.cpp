#include "game/progress/colletion.h"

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
    prefs.setInt(k.key, read(prefs, k) + i);
}
}  // namespace

int colletion::getGems(qf::Prefs& prefs) {
    return read(prefs, prefKeys::gem);
}
void colletion::addGems(qf::Prefs& prefs, int i) {
    add(prefs, prefKeys::gem, i);
}
void colletion::removeGems(qf::Prefs& prefs, int i) {
    add(prefs, prefKeys::gem, -i);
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
    prefs.setInt(name, getSkill(prefs, name) - 1);
}

bool colletion::getIteam(qf::Prefs& prefs, const std::string& name) {
    return prefs.getInt(name, prefKeys::itemFallback) == 1;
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
