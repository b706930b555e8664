/*
 * Checks what watching a video gives the player: coins, a doubled run reward or one more chance
 * after a loss. AdvertLevel adds a local advert service with a fixed outcome to the flow level,
 * then waits until videos are ready. A test asks for a placement through mainMenu, runs the frames
 * the video needs and reads the balance, labels and panels afterwards.
 */
#include <gtest/gtest.h>

#include "FlowLevel.h"
#include "engine/core/AdvertSystem.h"
#include "game/player/playerManeger.h"

using flowtest::FlowLevel;

namespace {

// A level with the local advert service answering every video with `result`, and the advert manager.
struct AdvertLevel : FlowLevel {
    explicit AdvertLevel(const std::string& name, const std::string& result) : FlowLevel(name) {
        qf::AdvertSystem::Options o;
        o.result = result;
        o.placements = {"videocontinue", "doubleCoin", "coin"};
        e.addSystem(std::make_unique<qf::AdvertSystem>(e, o));
        e.createObject("Ads").addComponent<game::AdsManager>().gameId = "test";
        run(qf::AdvertSystem::kReadyDelay + 0.1);
    }
    void run(double seconds) {
        // Rounds to the nearest whole number of frames: 0.1 seconds gives 6.
        for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) e.frame(1.0 / 60);
    }
    // Asks for the video from the level's button and waits until it is over and ready again.
    void watch(const std::string& placement) {
        menu->playAds(placement);
        run(2 + qf::AdvertSystem::kReadyDelay + 0.2);
    }
};

TEST(Adverts, CoinVideoPaysTwoHundredEachTimeItIsWatched) {
    AdvertLevel f("ads_coin", "finished");
    f.watch("coin");
    EXPECT_EQ(f.balance(), 200);
    f.watch("coin");
    EXPECT_EQ(f.balance(), 400);
    EXPECT_EQ(f.prefs().getInt("coins", -1), 400);

    AdvertLevel g("ads_coin_skipped", "skipped");
    g.watch("coin");
    EXPECT_EQ(g.balance(), 0);
    // The missing key shows that a skipped video stores nothing at all, not even a balance of
    // zero.
    EXPECT_FALSE(g.prefs().hasKey("coins"));
}

TEST(Adverts, DoubleCoinVideoDoublesOnce) {
    AdvertLevel f("ads_double", "finished");
    // The run's 40 coins become 80. The second video must leave 80 and not make 160.
    f.end->addCoin(40);
    f.watch("doubleCoin");
    EXPECT_EQ(f.balance(), 80);
    EXPECT_EQ(f.coinTxt->text, "80");
    EXPECT_FALSE(f.x2coin->activeSelf());
    f.watch("doubleCoin");
    EXPECT_EQ(f.balance(), 80);
    EXPECT_EQ(f.coinTxt->text, "80");
}

TEST(Adverts, VideoContinueContinuesOnceAndASkipGivesNothing) {
    AdvertLevel skipped("ads_continue_skipped", "skipped");
    skipped.menu->losegame();
    skipped.watch("videocontinue");
    EXPECT_TRUE(skipped.endpanel->activeSelf());
    EXPECT_TRUE(skipped.e.log().contains(qf::LogLevel::Info, "skipp"));

    AdvertLevel f("ads_continue", "finished");
    auto& templates = f.e.createObject("Templates");
    // Keeps the player template inactive, so it does not act as a player in the level itself.
    templates.setActive(false);
    auto& pm = f.e.createObject("Manager").addComponent<game::playerManeger>();
    pm.player = &f.e.createObject("Player", &templates);
    pm.mainMenu = f.menu;
    f.end->playerManeger = &pm;
    // Set before the manager's first frame: with no life stored, the end panel comes up within 0.1
    // seconds without a call to losegame().
    f.prefs().setInt("life", 0);
    f.run(0.1);
    ASSERT_TRUE(f.endpanel->activeSelf());

    f.watch("videocontinue");
    EXPECT_FALSE(f.endpanel->activeSelf());
    EXPECT_EQ(pm.numOfPlayers, 2);
    EXPECT_TRUE(pm.ply);
    // A second video continue in the same level does nothing.
    pm.numOfPlayers = 0;
    f.watch("videocontinue");
    EXPECT_EQ(pm.numOfPlayers, 0);
}

}  // namespace
