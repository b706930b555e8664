/*
 * Checks what the end screen does with coins, stars and a continued run by calling the end menu
 * directly and reading back labels, active flags, the balance and the stored "coins" value. Each
 * test takes a FlowLevel under its own name. The continue cases also need a player manager, which
 * is linked to the end menu and run for one frame before the run is lost.
 */
#include <gtest/gtest.h>

#include "FlowLevel.h"
#include "game/player/playerManeger.h"

using flowtest::FlowLevel;

namespace {

// The level's player manager with a bare player template.
game::playerManeger& addManager(FlowLevel& f) {
    auto& e = f.e;
    auto& templates = e.createObject("Templates");
    templates.setActive(false);
    auto& tpl = e.createObject("Player", &templates);
    tpl.setTag("Player");
    auto& pm = e.createObject("Manager").addComponent<game::playerManeger>();
    pm.player = &tpl;
    pm.mainMenu = f.menu;
    pm.text = &e.createObject("Lives").addComponent<qf::Text>();
    f.end->playerManeger = &pm;
    e.frame(1.0 / 60);
    return pm;
}

// `balance` is what the player holds before paying: 2500 leaves 1500, while 999 is one coin short
// and stays whole.
struct ContinueCase {
    int balance;
    bool continues;
    int balanceAfter;
};

class PaidContinue : public testing::TestWithParam<ContinueCase> {};

TEST_P(PaidContinue, CostsAThousandOnce) {
    const ContinueCase& c = GetParam();
    FlowLevel f("continue_" + std::to_string(c.balance));
    f.prefs().setInt("coins", c.balance);
    auto& pm = addManager(f);
    pm.numOfPlayers = 0;
    f.menu->losegame();
    // The paid continue looks pressable only when the balance pays for it.
    auto& coinsBtn = f.e.createObject("ContinueCoins", f.continueBtn).addComponent<qf::Button>();
    f.end->continueCoins = &coinsBtn;
    // The button was linked after the loss, so a frame has to run before its state is read.
    f.e.frame(1.0 / 60);
    EXPECT_EQ(coinsBtn.interactable, c.continues);
    // Counted beforehand, so the check below is on the one added archer, whatever the manager had
    // spawned already.
    const int players = int(f.e.findAllWithTag("Player").size());

    // Called directly and not through the button, so with 999 coins the method itself has to
    // refuse.
    f.end->continueGame();
    EXPECT_EQ(f.balance(), c.balanceAfter);
    EXPECT_EQ(f.prefs().getInt("coins", -1), c.balanceAfter);
    EXPECT_EQ(f.endpanel->activeSelf(), !c.continues);
    EXPECT_EQ(f.continueBtn->activeSelf(), !c.continues);
    if (c.continues) {
        // The label counts the archer in play as well: 2 in numOfPlayers reads "x3".
        EXPECT_EQ(pm.text->text, "x3");
        EXPECT_EQ(pm.numOfPlayers, 2);
        EXPECT_EQ(int(f.e.findAllWithTag("Player").size()), players + 1);
    }

    // A second continue, paid or by video, does nothing and costs nothing.
    if (c.continues) {
        // With 2000 more coins a second continue could be paid for, so a refusal cannot come from
        // lack of money.
        game::coin::Instance(f.prefs()).addCoins(2000);
        const int before = f.balance();
        f.end->continueGame();
        f.end->setNew();
        EXPECT_EQ(f.balance(), before);
        EXPECT_EQ(pm.numOfPlayers, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Flow, PaidContinue,
                         testing::Values(ContinueCase{1000, true, 0}, ContinueCase{999, false, 999},
                                         ContinueCase{2500, true, 1500}));

TEST(Flow, DoublingAddsTheRunsCoinsOnce) {
    FlowLevel f("double");
    f.end->addCoin(40);
    EXPECT_EQ(f.coinTxt->text, "40");
    f.end->doubleCoin();
    // The run's 40 is added once more, giving 80 on the label, in the balance and in the store.
    // The second call below must not make it 120 or 160.
    EXPECT_EQ(f.coinTxt->text, "80");
    EXPECT_EQ(f.balance(), 80);
    EXPECT_EQ(f.prefs().getInt("coins", -1), 80);
    EXPECT_FALSE(f.x2coin->activeSelf());
    f.end->doubleCoin();
    EXPECT_EQ(f.coinTxt->text, "80");
    EXPECT_EQ(f.balance(), 80);
}

TEST(Flow, DoublingNothingHidesTheButton) {
    FlowLevel f("double_zero");
    f.end->doubleCoin();
    EXPECT_FALSE(f.x2coin->activeSelf());
    EXPECT_EQ(f.balance(), 0);
}

TEST(Flow, StarsAreCountedOnTheInPlayCounter) {
    FlowLevel f("stars");
    f.end->addStars(1);
    f.end->addStars(1);
    EXPECT_EQ(f.end->getStars(), 2);
    EXPECT_EQ(f.starTxtgame->text, "2");
    f.end->endgame();
    EXPECT_EQ(f.starsTxt->text, "2");
    // A run without coins ends with a written "0", not an empty label.
    EXPECT_EQ(f.coinTxt->text, "0");
}

}  // namespace
