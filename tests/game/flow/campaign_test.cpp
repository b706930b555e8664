// The three campaign levels as content: what each holds, and that together they use every kind of level
// object.
#include <gtest/gtest.h>

#include <set>

#include "FlowLevel.h"
#include "game/enemies/Boss.h"
#include "game/enemies/Gun.h"
#include "game/enemies/enemyMovement.h"
#include "game/enemies/enemyScript.h"
#include "game/levels/Gate.h"
#include "game/levels/ParallaxBackground.h"
#include "game/levels/backgroundmove.h"
#include "game/levels/endLevel.h"
#include "game/levels/flyingPlatform.h"
#include "game/levels/star.h"
#include "game/levels/trap.h"
#include "game/levels/underGround.h"
#include "game/player/checkPoint.h"

namespace {

struct Contents {
    int level = 0, stars = 0, checkpoints = 0, layers = 0, archers = 0, walkers = 0, gunners = 0, bosses = 0;
    bool end = false;
    // Holds the distinct trap kinds, so several traps of one kind count once.
    std::set<int> traps;
    int gates = 0, platforms = 0, killZones = 0;
};

template <class T>
int count(qf::EngineCore& e) {
    return int(e.findObjectsOfType<T>(true).size());
}

Contents load(int index) {
    // Created before the engine, so the preferences are still there when the engine is destroyed
    // at the end of the function.
    flowtest::Store store("campaign_" + std::to_string(index));
    flowtest::resetSingletons();
    qf::EngineCore e;
    e.setPrefs(store.prefs.get());
    Contents c;
    // Loading returns an error text, and an empty one means success.
    EXPECT_EQ(e.loadSceneNow(index), "");
    e.frame(1.0 / 60);
    c.level = e.findObjectOfType<game::mainMenu>()->level;
    c.stars = count<game::star>(e);
    c.checkpoints = count<game::checkPoint>(e);
    // Backdrops may use either of two components, so both are added up.
    c.layers = count<game::ParallaxBackground>(e) + count<game::backgroundmove>(e);
    c.end = count<game::endLevel>(e) > 0;
    for (auto* t : e.findObjectsOfType<game::trap>(true)) c.traps.insert(int(t->traptype));
    c.gates = count<game::Gate>(e);
    c.platforms = count<game::flyingPlatform>(e);
    c.killZones = count<game::underGround>(e);
    c.archers = count<game::enemyScript>(e);
    c.bosses = count<game::Boss>(e);
    // A boss carries a Gun as well, so it is left out here and counted among the bosses alone.
    for (auto* g : e.findObjectsOfType<game::Gun>(true))
        if (!g->object().getComponent<game::Boss>()) ++c.gunners;
    // Shooters can also have enemyMovement. Leaving out those with a Gun means an enemy with both
    // is a gunner and not a walker too.
    for (auto* m : e.findObjectsOfType<game::enemyMovement>(true))
        if (!m->object().getComponent<game::Gun>()) ++c.walkers;
    // An error logged while loading or during the first frame fails the test, even when all the
    // counts are right.
    for (const auto& entry : e.log().entries()) EXPECT_NE(entry.level, qf::LogLevel::Error) << entry.text;
    return c;
}

TEST(Campaign, EachLevelHasWhatARunNeeds) {
    for (int index : {1, 2, 3}) {
        Contents c = load(index);
        EXPECT_EQ(c.level, index);
        EXPECT_EQ(c.stars, 3) << index;
        EXPECT_GE(c.checkpoints, 2) << index;
        EXPECT_GE(c.killZones, 1) << index;
        // Level 1 is held to the common needs alone; backdrops and the three kinds of enemy are
        // required from level 2 on.
        if (index > 1) {
            EXPECT_GE(c.layers, 2) << index;  // parallax backdrops
            EXPECT_GT(c.archers, 0) << index;
            EXPECT_GT(c.walkers, 0) << index;
            EXPECT_GT(c.gunners, 0) << index;
        }
        // The last level ends with the boss, the others at their gate.
        EXPECT_EQ(c.bosses, index == 3 ? 1 : 0) << index;
        EXPECT_EQ(c.end, index != 3) << index;
    }
}

TEST(Campaign, TogetherTheLevelsUseEveryKindOfObject) {
    // Collected over all three levels, since a single level need not contain each kind of trap, a
    // gate or a platform.
    std::set<int> traps;
    int gates = 0, platforms = 0;
    for (int index : {1, 2, 3}) {
        Contents c = load(index);
        traps.insert(c.traps.begin(), c.traps.end());
        gates += c.gates;
        platforms += c.platforms;
    }
    // Compares the whole set, so a trap kind missing from the campaign fails the test, and so does
    // one outside 0 to 2.
    EXPECT_EQ(traps, (std::set<int>{0, 1, 2}));
    EXPECT_GT(gates, 0);
    EXPECT_GT(platforms, 0);
}

}  // namespace
