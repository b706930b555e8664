// The feedback mail: one opener for the whole run, a link whose subject is the escaped title.
#include <gtest/gtest.h>

#include "engine/core/EngineCore.h"
#include "engine/sdl/UrlSystem.h"
#include "game/ads/rateGame.h"
#include "platform/UI.h"

namespace {

using game::rateGame;

// The opener is kept in a static, so it is reset around each test. TearDown runs before the engine
// member is destroyed, and opened links are read back from the engine's diagnostics.
struct RateGameTest : ::testing::Test {
    void SetUp() override {
        rateGame::resetForTests();
        e.addSystem(std::make_unique<qf::UrlSystem>(e, true));
    }
    void TearDown() override { rateGame::resetForTests(); }
    rateGame& add(const std::string& title) {
        auto& r = e.createObject("Feedback").addComponent<rateGame>();
        r.supportAddress = "help@quiverfell.example";
        r.title = title;
        return r;
    }
    qf::EngineCore e;
};

TEST_F(RateGameTest, SubjectIsTheTitleWithSpacesAsPercentTwenty) {
    struct Case {
        const char* title;
        const char* link;
    } cases[] = {
        {"Quiverfell", "mailto:help@quiverfell.example?subject=Quiverfell&body="},
        {"Quiver fell", "mailto:help@quiverfell.example?subject=Quiver%20fell&body="},
        {"A+B & C", "mailto:help@quiverfell.example?subject=A%2BB%20%26%20C&body="},
    };
    // In the last title the plus becomes %2B, the ampersand %26 and each space %20. A bare
    // ampersand would end the subject and start a new field of the link.
    for (const Case& c : cases) {
        // Building the link needs just the address and the title, so no engine or object is
        // involved.
        rateGame r;
        r.supportAddress = "help@quiverfell.example";
        r.title = c.title;
        EXPECT_EQ(r.mailLink(), c.link) << c.title;
    }
    EXPECT_EQ(rateGame::MyEscapeURL("two words"), "two%20words");
    EXPECT_EQ(rateGame::MyEscapeURL(""), "");
}

TEST_F(RateGameTest, EveryPressOpensTheLinkAgain) {
    rateGame& r = add("Quiverfell");
    e.frame(1.0 / 60);
    r.RateGame();
    r.RateGame();
    std::vector<std::string> want(2, "mailto:help@quiverfell.example?subject=Quiverfell&body=");
    EXPECT_EQ(e.diagnostics().urls, want);
}

TEST_F(RateGameTest, ALaterCopyRemovesItselfAndTheFirstSurvives) {
    rateGame& first = add("Quiverfell");
    e.frame(1.0 / 60);
    ASSERT_EQ(rateGame::Instance(), &first);
    rateGame& second = add("Other");
    // A Ref turns empty when its object is destroyed, so it can be tested after the copy is gone,
    // where a plain pointer would dangle.
    qf::Ref<qf::Object> secondObject = &second.object();
    e.frame(1.0 / 60);
    e.frame(1.0 / 60);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(rateGame::Instance(), &first);
}

TEST_F(RateGameTest, AButtonOfAReloadedSceneReachesTheSurvivingOpener) {
    // The menu's button was bound to the menu's own copy, which removed itself.
    rateGame& first = add("Quiverfell");
    e.frame(1.0 / 60);
    rateGame& second = add("Quiverfell");
    qf::UiBinding press;
    press.target = &second.object();
    // Both openers sit on root objects called Feedback, so this path still leads to the first one
    // after the copy has gone.
    press.targetPath = "/Feedback";
    press.component = "rateGame";
    press.operation = "RateGame";
    e.frame(1.0 / 60);
    e.frame(1.0 / 60);
    // Makes sure the direct target is really lost, so that the press below has to go by the path.
    ASSERT_FALSE(press.target);
    press.invoke(e, "Feedback button", nullptr);
    EXPECT_EQ(rateGame::Instance(), &first);
    EXPECT_EQ(e.diagnostics().urls,
              std::vector<std::string>{"mailto:help@quiverfell.example?subject=Quiverfell&body="});
}

}  // namespace
