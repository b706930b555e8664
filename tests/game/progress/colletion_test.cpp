// Gems, stars, skill counters, owned items and the shop's labels.
#include <gtest/gtest.h>

#include "engine/core/EngineCore.h"
#include "engine/core/SqlitePrefs.h"
#include "game/progress/coin.h"
#include "game/progress/colletion.h"
#include "platform/UI.h"
#include "support/TestUtil.h"

namespace {

using namespace game;

// The coin balance is reset here as well because the shop's coin label reads the process-wide
// instance and not this fixture's store.
class ColletionTest : public ::testing::Test {
protected:
    void SetUp() override {
        coin::resetForTests();
        auto dir = qftest::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        auto r = qf::SqlitePrefs::open((dir / "p.db").string());
        ASSERT_TRUE(r.store) << r.error;
        prefs = std::move(r.store);
    }
    void TearDown() override { coin::resetForTests(); }
    std::unique_ptr<qf::SqlitePrefs> prefs;
};

// An unset skill counts as 2, so the first removal stores 2 - 1 = 1. Two more take it to 0 and
// then -1.
TEST_F(ColletionTest, RemoveSkillOnAnUnsetKeyStoresOne) {
    colletion::removeSkill(*prefs, "arrow003");
    EXPECT_EQ(prefs->getInt("arrow003", -1), 1);
    EXPECT_EQ(colletion::getSkill(*prefs, "arrow003"), 1);
    colletion::removeSkill(*prefs, "arrow003");
    colletion::removeSkill(*prefs, "arrow003");
    EXPECT_EQ(colletion::getSkill(*prefs, "arrow003"), -1);  // no lower bound: callers test first
}

// Ownership is a test for the value 1, not for a nonzero one, so a stored 2 or -1 reads as not
// owned.
TEST_F(ColletionTest, OnlyExactlyOneMeansOwned) {
    struct Case {
        bool set;
        int value;
        bool owned;
    } cases[] = {{false, 0, false}, {true, 0, false}, {true, 1, true}, {true, 2, false}, {true, -1, false}};
    for (const Case& c : cases) {
        // The cases share one store, so the key left by the previous case has to go first.
        prefs->deleteKey("cape");
        if (c.set) prefs->setInt("cape", c.value);
        EXPECT_EQ(colletion::getIteam(*prefs, "cape"), c.owned) << "set " << c.set << " value " << c.value;
    }
}

// Unset gems start from 10, which gives 10 + 5 = 15 and then 15 - 20 = -5: removal has no lower
// bound. Stars start from 0, so 3 - 1 leaves 2.
TEST_F(ColletionTest, GemsAndStarsReadAndWriteTheStore) {
    colletion::addGems(*prefs, 5);
    EXPECT_EQ(prefs->getInt("gem", 0), 15);
    colletion::removeGems(*prefs, 20);
    EXPECT_EQ(colletion::getGems(*prefs), -5);
    colletion::addStars(*prefs, 3);
    colletion::removeStars(*prefs, 1);
    EXPECT_EQ(prefs->getInt("Totalstars", -1), 2);
    EXPECT_EQ(colletion::getStars(*prefs), 2);
}

TEST_F(ColletionTest, ShopLabelsShowTotalsEveryFrame) {
    qf::EngineCore e;
    e.setPrefs(prefs.get());
    auto& gem = e.createObject("Gems").addComponent<qf::Text>();
    auto& coins = e.createObject("Coins").addComponent<qf::Text>();
    auto& stars = e.createObject("Stars").addComponent<qf::Text>();
    auto& shop = e.createObject("Shop").addComponent<colletion>();
    shop.gemTxt = gem;
    shop.coinTxt = coins;
    shop.starTxt = stars;
    e.frame(1.0 / 60);
    // A fresh install.
    EXPECT_EQ(gem.text, "10");
    EXPECT_EQ(coins.text, "0");
    EXPECT_EQ(stars.text, "0");

    // These calls change only the totals and know nothing of the labels. The component picks the
    // new values up on its next frame: 10 - 4 = 6 gems, 2 stars and 120 coins.
    colletion::removeGems(*prefs, 4);
    colletion::addStars(*prefs, 2);
    coin::Instance(*prefs).addCoins(120);
    e.frame(1.0 / 60);
    EXPECT_EQ(gem.text, "6");
    EXPECT_EQ(coins.text, "120");
    EXPECT_EQ(stars.text, "2");
}

// With none of its three labels assigned the component must get through a frame quietly. Any log
// entry fails the test and is reported with its own text.
TEST_F(ColletionTest, MissingLabelsAreSkipped) {
    qf::EngineCore e;
    e.setPrefs(prefs.get());
    e.createObject("Shop").addComponent<colletion>();
    e.frame(1.0 / 60);
    for (const auto& entry : e.log().entries()) ADD_FAILURE() << entry.text;
}

}  // namespace
