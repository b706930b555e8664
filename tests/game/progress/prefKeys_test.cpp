// What a fresh install reads for every saved key, with the default play code passes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SqlitePrefs.h"
#include "game/progress/coin.h"
#include "game/progress/colletion.h"
#include "game/progress/prefKeys.h"
#include "support/TestUtil.h"

namespace {

using namespace game;

struct Fresh {
    std::string key;
    int read;      // what the key reads as, through its play default
    int expected;  // what a fresh install behaves as
};

TEST(PrefKeys, AFreshInstallsDefaultsForEveryKey) {
    auto dir = qftest::freshDir("prefkeys_fresh");
    auto r = qf::SqlitePrefs::open((dir / "p.db").string());
    ASSERT_TRUE(r.store) << r.error;
    qf::Prefs& p = *r.store;
    coin::resetForTests();
    auto read = [&](const prefKeys::IntKey& k) { return p.getInt(k.key, k.fallback); };

    // 0 coins, 10 gems, 0 total stars, no level stars, lives 3, bow skin 0 worn and skin 0 of every category
    // unlocked, arrow slots 1, 2, 3 holding arrow types 1, 2, 3, 2 special arrows of each type, 2 shield uses
    // of 2 seconds with a 20-second cooldown, 2 slow-motion uses of 5 seconds with a 10-second cooldown.
    std::vector<Fresh> rows = {
        {"coins", coin::Instance(p).getcoin(), 0},
        {"gem", colletion::getGems(p), 10},
        {"Totalstars", colletion::getStars(p), 0},
        {"life", read(prefKeys::life), 3},
        {"bowskin", read(prefKeys::bowskin), 0},
        {"shild001", colletion::getSkill(p, prefKeys::shild001.key), 2},
        {"shild001 (shield manager)", read(prefKeys::shild001), 2},
        {"shildtime", read(prefKeys::shildtime), 2},
        {"shildcooldown", read(prefKeys::shildcooldown), 20},
        {"slowdown", colletion::getSkill(p, prefKeys::slowdown.key), 2},
        {"slowdown (slow-motion manager)", read(prefKeys::slowdown), 2},
        {"slowdowntime", read(prefKeys::slowdowntime), 5},
        {"slowcooldown", read(prefKeys::slowcooldown), 10},
        {"loadlevel", read(prefKeys::loadlevel), 1},
        {"targetbest (no target practice round ended yet)", read(prefKeys::targetbest), 0},
        {"level (level select: level 1 open)", p.getInt(prefKeys::level, prefKeys::levelSelectFallback), 1},
        {"level (generated levels: none finished)", p.getInt(prefKeys::level, prefKeys::levelShowFallback),
         0},
        {"a skin category", p.getInt("helmet", prefKeys::skinFallback), 0},
        {"a one-time item", colletion::getIteam(p, "doubleReward") ? 1 : 0, 0},
    };
    for (int l = 1; l <= 3; ++l)
        rows.push_back({prefKeys::stars(l), p.getInt(prefKeys::stars(l), prefKeys::starsFallback), 0});
    for (int n = 1; n <= 3; ++n)
        rows.push_back(
            {prefKeys::aroowslot(n), p.getInt(prefKeys::aroowslot(n), prefKeys::aroowslotFallback(n)), n});
    for (int i = 1; i <= 6; ++i) {
        rows.push_back({prefKeys::arrow(i), colletion::getSkill(p, prefKeys::arrow(i)), 2});
        rows.push_back({prefKeys::arrow(i) + " (arrow counter)",
                        p.getInt(prefKeys::arrow(i), prefKeys::arrowFallback), 2});
    }
    for (const Fresh& f : rows) EXPECT_EQ(f.read, f.expected) << f.key;

    // Skin 0 of every category unlocked; sound and music at volume 1.
    EXPECT_EQ(p.getString(prefKeys::skinUnlocked("bowskin"), prefKeys::skinUnlockedFallback), "0");
    EXPECT_EQ(p.getFloat(prefKeys::sound.key, prefKeys::sound.fallback), 1.0f);
    EXPECT_EQ(p.getFloat(prefKeys::music.key, prefKeys::music.fallback), 1.0f);
    // The names are the saved format.
    EXPECT_EQ(prefKeys::stars(2), "stars2");
    EXPECT_EQ(prefKeys::aroowslot(2), "aroowslot2");
    EXPECT_EQ(prefKeys::arrow(5), "arrow005");
    EXPECT_EQ(prefKeys::skinUnlocked("bowskin"), "bowskinstr");

    // Reading never writes: the store is still empty.
    EXPECT_TRUE(p.entries().empty());
    coin::resetForTests();
}

}  // namespace
