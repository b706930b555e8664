// Shop offers for coins (counts, durations, cooldowns, one-time items) and the gem exchange.
#include <gtest/gtest.h>

#include "ShopScene.h"
#include "game/progress/coinBuy.h"
#include "game/progress/colletion.h"
#include "game/progress/iteam.h"

using shoptest::ShopScene;

namespace {

// Plain pointers into objects the scene's engine owns, valid only while that ShopScene lives.
struct Offer {
    game::iteam* it;
    qf::Button* button;
    qf::Text* price;
    qf::Text* value;
};

// Puts the offer and its button on one object and points `btn` at that same object. Flags such as
// `time` or `isreduse` must be set by the caller before the first frame, which is when the tests
// expect the labels and the lock to be worked out. `def` is the value shown while the key is still
// unset.
Offer addOffer(ShopScene& s, const std::string& key, int val, int def, int max) {
    auto& o = s.e.createObject("Offer_" + key);
    Offer f{&o.addComponent<game::iteam>(), &o.addComponent<qf::Button>(), &s.label(key + "Price"),
            &s.label(key + "Value")};
    f.it->nam = key;
    f.it->val = val;
    f.it->defaltValue = def;
    f.it->max = max;
    f.it->btn = &o;
    f.it->txt = f.price;
    f.it->numtxt = f.value;
    return f;
}

// Here `max` is a lower limit: the cooldown goes from 20 down to 15 in five steps. Step n costs
// 100 * n, so 100 + 200 + 300 + 400 + 500 = 1500 coins are spent in all. The label moves on to 600
// even though the button is locked by then.
TEST(Shop, CooldownPricesGrowPerStepAndLockAtTheLimit) {
    ShopScene s("shop_cooldown");
    s.setCoins(10000);
    Offer f = addOffer(s, "shildcooldown", 100, 20, 15);
    f.it->isreduse = true;
    f.it->time = true;
    s.frame();
    EXPECT_EQ(f.value->text, "20");
    int paid = 0;
    for (int step = 1; step <= 5; ++step) {
        EXPECT_EQ(f.price->text, std::to_string(100 * step));
        EXPECT_TRUE(f.button->interactable) << step;
        f.it->reduseCooldown();
        paid += 100 * step;
        EXPECT_EQ(s.coins(), 10000 - paid);
        EXPECT_EQ(s.prefs->getInt("shildcooldown", -1), 20 - step);
        EXPECT_EQ(f.value->text, std::to_string(20 - step));
    }
    EXPECT_FALSE(f.button->interactable);
    EXPECT_EQ(f.price->text, "600");
    // At the next opening the limit is found again.
    Offer again = addOffer(s, "shildcooldown", 100, 20, 15);
    again.it->isreduse = true;
    s.frame();
    EXPECT_FALSE(again.button->interactable);
    EXPECT_EQ(again.price->text, "100");  // without `time` the label keeps the base price
}

// From the default of 2 up to 5, the steps cost 150, 300 and 450 coins, which is 150 * (v - 2) for
// the new value v.
TEST(Shop, DurationStepsUpToItsMax) {
    ShopScene s("shop_duration");
    s.setCoins(10000);
    Offer f = addOffer(s, "shildtime", 150, 2, 5);
    f.it->time = true;
    s.frame();
    for (int v = 3; v <= 5; ++v) {
        int before = s.coins();
        f.it->addtime();
        EXPECT_EQ(before - s.coins(), 150 * (v - 2));
        EXPECT_EQ(s.prefs->getInt("shildtime", -1), v);
    }
    EXPECT_FALSE(f.button->interactable);
    // Called anyway (a key press), the clamp holds it at the max.
    f.it->addtime();
    EXPECT_EQ(s.prefs->getInt("shildtime", -1), 5);
}

// The price of 60 covers the whole pack of three, so 1000 coins become 940. The offer is open
// because 9 is below the max of 10, and it locks once the count is 12.
TEST(Shop, CountAddsItsAddCountPastTheMax) {
    ShopScene s("shop_count");
    s.setCoins(1000);
    s.prefs->setInt("arrow004", 9);
    Offer f = addOffer(s, "arrow004", 60, 2, 10);
    f.it->addCount = 3;
    s.frame();
    EXPECT_TRUE(f.button->interactable);
    f.it->addSkill();
    EXPECT_EQ(s.prefs->getInt("arrow004", -1), 12);  // the max is a lock, not a clamp
    EXPECT_EQ(f.value->text, "12");
    EXPECT_EQ(s.coins(), 940);
    EXPECT_FALSE(f.button->interactable);
}

// The key is unset, so the purchase starts from the default: 2 + 1 = 3.
TEST(Shop, AddCountZeroMeansOne) {
    ShopScene s("shop_count_zero");
    s.setCoins(100);
    Offer f = addOffer(s, "slowdown", 50, 2, 10);
    f.it->addCount = 0;
    s.frame();
    f.it->addSkill();
    EXPECT_EQ(s.prefs->getInt("slowdown", -1), 3);
}

// Each case is checked in four places: the stored skill, the balance in memory, the stored balance
// and the label. A refused purchase must leave the skill's key unset (-1), with the label still on
// the default of 2.
TEST(Shop, PurchasesNeedTheWholePrice) {
    struct Case {
        const char* what;
        int coins;
        bool bought;
    } cases[] = {{"exactly the price", 200, true}, {"one short", 199, false}, {"none", 0, false}};
    for (const Case& c : cases) {
        ShopScene s(std::string("shop_price") + std::to_string(c.coins));
        s.setCoins(c.coins);
        Offer f = addOffer(s, "shild001", 200, 2, 20);
        s.frame();
        f.it->addSkill();
        EXPECT_EQ(s.prefs->getInt("shild001", -1), c.bought ? 3 : -1) << c.what;
        EXPECT_EQ(s.coins(), c.bought ? 0 : c.coins) << c.what;
        // With no coins the stored balance is still expected to be 0 and not -1, because
        // `setCoins(0)` goes through `addCoins`, which writes the total even when it adds nothing.
        EXPECT_EQ(s.prefs->getInt("coins", -1), c.bought ? 0 : c.coins) << c.what;
        EXPECT_EQ(f.value->text, c.bought ? "3" : "2") << c.what;
    }
}

// Owning the item does not block another purchase: 500 - 200 - 200 leaves 100. Only the third call
// is refused, for lack of coins.
TEST(Shop, AOneTimeItemBoughtTwiceIsPaidTwice) {
    ShopScene s("shop_item");
    s.setCoins(500);
    auto& badge = s.e.createObject("Owned");
    auto& it = s.e.createObject("Cape").addComponent<game::iteam>();
    it.nam = "goldcape";
    it.val = 200;
    it.item = true;
    // For a one-time item `btn` is not the buy button but the object that marks it as owned,
    // hidden at opening while the key is unset.
    it.btn = &badge;
    s.frame();
    EXPECT_FALSE(badge.activeSelf());
    it.addIteam();
    it.addIteam();
    EXPECT_EQ(s.coins(), 100);
    EXPECT_TRUE(game::colletion::getIteam(*s.prefs, "goldcape"));
    it.addIteam();  // too few coins left
    EXPECT_EQ(s.coins(), 100);
    // A fresh offer on the same key, to show that the badge is set from the store at opening. It
    // needs no price, as nothing is bought through it.
    auto& again = s.e.createObject("Cape2").addComponent<game::iteam>();
    again.nam = "goldcape";
    again.item = true;
    again.btn = &badge;
    s.frame();
    EXPECT_TRUE(badge.activeSelf());
}

// Ten gems pay exactly for the first case and leave a stored 0. The second asks for 11, so neither
// gems nor coins change and the gem key stays unset, which reads as -1.
TEST(Shop, GemExchangeNeedsTheGems) {
    struct Case {
        int gems, coins;
        bool done;
    } cases[] = {{10, 500, true}, {11, 600, false}};
    for (const Case& c : cases) {
        ShopScene s("shop_gems" + std::to_string(c.gems));
        auto& o = s.e.createObject("Exchange");
        auto& buy = o.addComponent<game::coinBuy>();
        buy.val = c.gems;
        buy.coins = c.coins;
        buy.text = &s.label("Gems");
        buy.cointext = &s.label("Coins");
        s.frame();
        EXPECT_EQ(buy.text->text, std::to_string(c.gems));
        EXPECT_EQ(buy.cointext->text, std::to_string(c.coins) + " coins");
        buy.buyCoin();  // a fresh install holds 10 gems
        EXPECT_EQ(s.coins(), c.done ? c.coins : 0) << c.gems;
        EXPECT_EQ(s.prefs->getInt("gem", -1), c.done ? 0 : -1) << c.gems;
    }
}

}  // namespace
