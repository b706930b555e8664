// Rewarded adverts: shown when ready, rewarded once per finished video, one manager for the whole run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/AdvertSystem.h"
#include "engine/core/EngineCore.h"
#include "engine/core/SqlitePrefs.h"
#include "game/ads/AdsManager.h"
#include "game/ads/showAds.h"
#include "game/audio/audioManage.h"
#include "game/flow/endMenu.h"
#include "game/progress/coin.h"
#include "platform/Registry.h"
#include "support/TestUtil.h"

namespace {

using namespace game;

// The managers and the coin balance live in statics, so they are reset before and after each test.
// The preference store belongs to the fixture and outlasts the engines, which are locals of the
// test bodies and hold a plain pointer to it.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        dir = qftest::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        auto r = qf::SqlitePrefs::open((dir / "p.db").string());
        // A fatal failure in SetUp keeps the test body from running, so the tests use prefs
        // without checking it.
        ASSERT_TRUE(r.store) << r.error;
        prefs = std::move(r.store);
    }
    void TearDown() override { reset(); }
    static void reset() {
        AdsManager::resetForTests();
        audioManage::resetForTests();
        coin::resetForTests();
    }

    // An engine with the local advert service, whose videos end as `result`, and an audio manager.
    std::unique_ptr<qf::EngineCore> makeEngine(const std::string& result,
                                               const std::string& contentDir = "") {
        auto e = std::make_unique<qf::EngineCore>(qf::EngineConfig{contentDir});
        e->setPrefs(prefs.get());
        qf::AdvertSystem::Options opts;
        opts.result = result;
        opts.placements = {"videocontinue", "doubleCoin", "coin"};
        e->addSystem(std::make_unique<qf::AdvertSystem>(*e, opts));
        return e;
    }
    static AdsManager& addManager(qf::EngineCore& e) {
        auto& audio = e.createObject("Audio");
        // Kept inactive until the sound list is filled, because the audio manager makes its
        // sources when it is first active.
        audio.setActive(false);
        audio.addComponent<audioManage>().sounds = {{"buy", "buy.wav", 1, 1, {}, false}};
        audio.setActive(true);
        auto& m = e.createObject("Ads").addComponent<AdsManager>();
        // Has to be set before the first frame: a manager that reaches it without an id logs an
        // error.
        m.gameId = "test-game";
        return m;
    }
    static void run(qf::EngineCore& e, double seconds) {
        // Adding a half rounds to the nearest frame count instead of cutting down, so 1.1 seconds
        // is 66 frames and 2.5 seconds is 150.
        for (int i = 0; i < int(seconds * 60 + 0.5); ++i) e.frame(1.0 / 60);
    }
    // Asks for the advert once it is ready and plays the video to its end.
    static void watch(qf::EngineCore& e, const std::string& placement) {
        // Needs a manager added beforehand, as Instance() is dereferenced here. One call advances
        // 66 frames to let the placement become ready and 150 more for the video, 216 in all.
        run(e, 1.1);
        AdsManager::Instance()->showAd(placement);
        run(e, 2.5);
    }
    static int cueCount(qf::EngineCore& e, const std::string& name) {
        // Counts from the engine's creation, so the expected numbers cover all adverts watched in
        // a test and not just the last one.
        auto& cues = e.diagnostics().cues;
        return int(std::count_if(cues.begin(), cues.end(), [&](auto& c) { return c.name == name; }));
    }

    std::filesystem::path dir;
    std::unique_ptr<qf::SqlitePrefs> prefs;
};

TEST_F(AdsTest, CoinAdvertPaysTwoHundredPerFinishedVideo) {
    // Each case watches two videos, so a finished one gives 2 x 200 = 400 coins and two buy cues.
    struct Case {
        const char* result;
        int coins;
        int buys;
    } cases[] = {{"finished", 400, 2}, {"skipped", 0, 0}, {"failed", 0, 0}};
    for (const Case& c : cases) {
        reset();
        // The store is shared by the cases: without this the 400 coins of the finished case would
        // still be there for the skipped one.
        prefs->setInt("coins", 0);
        auto e = makeEngine(c.result);
        addManager(*e);
        watch(*e, "coin");
        watch(*e, "coin");
        EXPECT_EQ(coin::Instance(*prefs).getcoin(), c.coins) << c.result;
        // Checks the stored value as well as the live balance; the default of -1 tells a missing
        // key from a stored 0.
        EXPECT_EQ(prefs->getInt("coins", -1), c.coins) << c.result;
        EXPECT_EQ(cueCount(*e, "buy"), c.buys) << c.result;
        // Neither "skipp" nor the failure warning is logged for this placement.
        EXPECT_FALSE(e->log().contains(qf::LogLevel::Info, "skipp")) << c.result;
        EXPECT_FALSE(e->log().contains(qf::LogLevel::Warning, "The ad did not finish")) << c.result;
    }
}

TEST_F(AdsTest, DoubleCoinFinishedTwiceDoublesOnceAndPlaysBuyBothTimes) {
    auto e = makeEngine("finished");
    addManager(*e);
    auto& menu = e->createObject("EndMenu").addComponent<endMenu>();
    e->frame(1.0 / 60);
    // Gives the doubling something to work on: the first video turns 30 into 60.
    menu.addCoin(30);  // the level's rewards so far
    watch(*e, "doubleCoin");
    EXPECT_EQ(coin::Instance(*prefs).getcoin(), 60);
    EXPECT_EQ(menu.getStartcoins(), 60);
    // A second doubling would give 120 coins. The balance has to stay at 60 while the buy cue
    // still plays again, hence two cues below.
    watch(*e, "doubleCoin");
    EXPECT_EQ(coin::Instance(*prefs).getcoin(), 60);
    EXPECT_EQ(prefs->getInt("coins", -1), 60);
    EXPECT_EQ(cueCount(*e, "buy"), 2);
    EXPECT_TRUE(e->log().contains(qf::LogLevel::Info, "doubleCoin"));
    EXPECT_TRUE(e->log().contains(qf::LogLevel::Info, "finish"));
}

TEST_F(AdsTest, ContinueAndDoubleReportSkipsAndFailuresAndGrantNothing) {
    struct Case {
        const char* placement;
        const char* result;
        qf::LogLevel level;
        const char* line;
    } cases[] = {
        {"videocontinue", "skipped", qf::LogLevel::Info, "skipp"},
        {"videocontinue", "failed", qf::LogLevel::Warning, "The ad did not finish due to an error."},
        {"doubleCoin", "skipped", qf::LogLevel::Info, "skipp"},
        {"doubleCoin", "failed", qf::LogLevel::Warning, "The ad did not finish due to an error."},
    };
    // Each case starts with 30 coins and an active lose panel, so a wrongly granted reward shows
    // either as another balance (60 for a doubling) or as a closed panel.
    for (const Case& c : cases) {
        reset();
        // Clears the 30 coins that the case before left in the shared store.
        prefs->setInt("coins", 0);
        auto e = makeEngine(c.result);
        addManager(*e);
        auto& panel = e->createObject("LosePanel");
        auto& menu = e->createObject("EndMenu").addComponent<endMenu>();
        menu.panel = &panel;
        e->frame(1.0 / 60);
        menu.addCoin(30);
        watch(*e, c.placement);
        std::string what = std::string(c.placement) + " " + c.result;
        EXPECT_TRUE(e->log().contains(c.level, c.line)) << what;
        EXPECT_EQ(coin::Instance(*prefs).getcoin(), 30) << what;
        EXPECT_EQ(menu.getStartcoins(), 30) << what;
        EXPECT_EQ(cueCount(*e, "buy"), 0) << what;
        EXPECT_TRUE(panel.activeSelf()) << what << ": the level did not continue";
    }
}

TEST_F(AdsTest, FinishedContinueContinuesTheLostLevel) {
    auto e = makeEngine("finished");
    addManager(*e);
    auto& panel = e->createObject("LosePanel");
    auto& menu = e->createObject("EndMenu").addComponent<endMenu>();
    menu.panel = &panel;
    e->frame(1.0 / 60);
    watch(*e, "videocontinue");
    // The closed panel is the visible sign that the level went on; a continue pays no coins, so no
    // buy cue is expected either.
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(e->log().contains(qf::LogLevel::Info, "EndMenu"));
    EXPECT_EQ(cueCount(*e, "buy"), 0);
}

TEST_F(AdsTest, NothingHappensWhileThePlacementIsNotReady) {
    auto e = makeEngine("unavailable");
    auto& m = addManager(*e);
    auto& button = e->createObject("Button").addComponent<showAds>();
    // Two seconds is well past the 1.1 that the other tests allow for loading, so the placement is
    // refused because it is unavailable and not because it is late.
    run(*e, 2);
    // Drops the lines logged during start-up, so the empty log below speaks for the two requests
    // alone.
    e->log().clear();
    button.showAd("coin");
    m.showAd("doubleCoin");
    run(*e, 3);
    EXPECT_TRUE(e->log().entries().empty());
    EXPECT_EQ(coin::Instance(*prefs).getcoin(), 0);
    // The test does not assign adsManager, so the button must have found the manager by itself.
    EXPECT_EQ(button.adsManager.get(), &m);
}

TEST_F(AdsTest, ButtonsReachTheManager) {
    auto e = makeEngine("finished");
    addManager(*e);
    auto& button = e->createObject("Button").addComponent<showAds>();
    run(*e, 1.1);
    // Component and operation are given by name and the placement as text, so this fails if showAd
    // can no longer be reached under those names.
    EXPECT_EQ(qf::sendOperation(button.object(), "showAds", "showAd", {"coin"}), 1);
    run(*e, 2.5);
    EXPECT_EQ(coin::Instance(*prefs).getcoin(), 200);
}

TEST_F(AdsTest, OneManagerForTheWholeRun) {
    // The content folder holds just the two manager templates and the scenes written below, which
    // keeps the rest of the game out of the test.
    auto content = dir / "content";
    std::filesystem::create_directories(content / "templates");
    for (const char* t : {"templates/audioManager.json", "templates/adsManager.json"})
        std::filesystem::copy_file(std::filesystem::path(QF_CONTENT_DIR) / t, content / t);
    qftest::writeFile(content / "scenes/build.json",
                      R"({"scenes": [{"index": 0, "file": "a.json"}, {"index": 1, "file": "b.json"}]})");
    // Both scenes list both managers, so each load brings in fresh copies that have to give way to
    // the first ones.
    const char* scene = R"({"objects": [{"template": "templates/audioManager.json"},
                                          {"template": "templates/adsManager.json"}]})";
    qftest::writeFile(content / "scenes/a.json", scene);
    qftest::writeFile(content / "scenes/b.json", scene);

    auto e = makeEngine("finished", content.string());
    ASSERT_EQ(e->loadSceneNow(0), "");
    e->frame(1.0 / 60);
    AdsManager* first = AdsManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameId, "quiverfell-local-test");
    EXPECT_TRUE(first->testMode);
    // Goes to the other scene and back again; after each switch the list must hold the very same
    // pointer, not merely one manager.
    for (int scene : {1, 0}) {
        e->loadScene(scene);
        e->frame(1.0 / 60);
        e->frame(1.0 / 60);
        ASSERT_EQ(e->sceneIndex(), scene);
        EXPECT_EQ(e->findObjectsOfType<AdsManager>(true), std::vector<AdsManager*>{first});
    }
    // Watched after three scene loads: a leftover copy that still answered the advert could pay or
    // play the cue a second time.
    watch(*e, "coin");
    EXPECT_EQ(coin::Instance(*prefs).getcoin(), 200);
    EXPECT_EQ(cueCount(*e, "buy"), 1);
    for (auto& l : e->log().entries()) EXPECT_NE(l.level, qf::LogLevel::Error) << l.text;
}

TEST_F(AdsTest, AManagerWithoutAGameIdSaysSo) {
    auto e = makeEngine("finished");
    // gameId is left at its default here, which is the condition under test.
    auto& m = e->createObject("Ads").addComponent<AdsManager>();
    (void)m;
    e->frame(1.0 / 60);
    EXPECT_TRUE(e->log().contains(qf::LogLevel::Error, "gameId"));
}

}  // namespace
