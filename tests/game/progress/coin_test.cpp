// The process-wide coin balance and score.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/core/EngineCore.h"
#include "engine/core/SqlitePrefs.h"
#include "game/progress/coin.h"
#include "game/progress/coinshow.h"
#include "game/progress/score.h"
#include "platform/UI.h"
#include "support/TestUtil.h"

namespace {

using namespace game;

// The balance and the score live as long as the process, so they are reset on both sides of each
// test. TearDown runs before the fixture's members are destroyed, so the reset comes while the
// store is still open.
class CoinTest : public ::testing::Test {
protected:
    void SetUp() override {
        coin::resetForTests();
        score::resetForTests();
        dir = qftest::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        auto r = qf::SqlitePrefs::open((dir / "p.db").string());
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a null
        // store.
        ASSERT_TRUE(r.store) << r.error;
        prefs = std::move(r.store);
    }
    void TearDown() override {
        coin::resetForTests();
        score::resetForTests();
    }
    std::filesystem::path dir;
    std::unique_ptr<qf::SqlitePrefs> prefs;
};

// The balance goes 50, then 75, then -25, and the store is compared after each change to show that
// the whole total is written and not the difference.
TEST_F(CoinTest, LoadsOnceThenWritesTheWholeBalanceThrough) {
    prefs->setInt("coins", 50);
    coin& c = coin::Instance(*prefs);
    EXPECT_EQ(c.getcoin(), 50);
    c.addCoins(25);
    EXPECT_EQ(prefs->getInt("coins", 0), 75);
    // No lower bound: callers test the balance first.
    c.removeCoin(100);
    EXPECT_EQ(c.getcoin(), -25);
    EXPECT_EQ(prefs->getInt("coins", 0), -25);
    // Memory is the master copy: a later access does not reload.
    prefs->setInt("coins", 999);
    EXPECT_EQ(&coin::Instance(*prefs), &c);
    EXPECT_EQ(coin::Instance(*prefs).getcoin(), -25);
}

TEST_F(CoinTest, FirstAccessFromManyThreadsMakesOneInstance) {
    prefs->setInt("coins", 7);
    // Sized in advance so that each thread writes only its own slot and no lock is needed.
    std::vector<coin*> seen(8, nullptr);
    std::vector<score*> scores(8, nullptr);
    {
        std::vector<std::thread> threads;
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back([&, i] {
                seen[i] = &coin::Instance(*prefs);
                scores[i] = &score::Instance();
            });
        // Joined before the results are read; destroying a thread that is still joinable would end
        // the process.
        for (auto& t : threads) t.join();
    }
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], seen[0]);
        EXPECT_EQ(scores[i], scores[0]);
    }
    // The shared instance must also have loaded the stored balance, not just exist.
    EXPECT_EQ(seen[0]->getcoin(), 7);
}

TEST_F(CoinTest, ScoreCountsInMemoryOnly) {
    score& s = score::Instance();
    EXPECT_EQ(s.getScore(), 0);
    s.addScore(5);
    s.addScore(5);
    s.removeScore(3);
    EXPECT_EQ(s.getScore(), 7);
    s.setScore(0);
    EXPECT_EQ(score::Instance().getScore(), 0);
    EXPECT_TRUE(prefs->entries().empty());
}

// Both scenes hold the same label, so any difference between them could only come from the
// balance.
TEST_F(CoinTest, CoinsAddedInOneSceneAreSeenInTheNext) {
    auto content = dir / "content";
    qftest::writeFile(content / "scenes/build.json",
                      R"({"scenes": [{"index": 0, "file": "a.json"}, {"index": 1, "file": "b.json"}]})");
    const char* scene = R"({"objects": [{"name": "Coins", "components": [
        {"type": "Text"}, {"type": "coinshow", "text": "Coins"}]}]})";
    qftest::writeFile(content / "scenes/a.json", scene);
    qftest::writeFile(content / "scenes/b.json", scene);

    qf::EngineCore e(qf::EngineConfig{content.string()});
    e.setPrefs(prefs.get());
    ASSERT_EQ(e.loadSceneNow(0), "");
    e.frame(1.0 / 60);
    // Looks the object up on each call, so after the scene change it reads the new scene's label
    // and keeps no reference to the old one.
    auto label = [&] { return e.find("Coins")->getComponent<qf::Text>()->text; };
    EXPECT_EQ(label(), "0");
    coin::Instance(e.prefs()).addCoins(30);  // an enemy's reward, say
    e.frame(1.0 / 60);
    EXPECT_EQ(label(), "30");

    // Behind the balance's back: the next scene must not read the store again.
    prefs->setInt("coins", 999);
    // The load is carried out by the next frame, unlike `loadSceneNow`. The frame after that gives
    // the new label time to show the balance.
    e.loadScene(1);
    e.frame(1.0 / 60);
    ASSERT_EQ(e.sceneIndex(), 1);
    e.frame(1.0 / 60);
    EXPECT_EQ(label(), "30");
}

}  // namespace
