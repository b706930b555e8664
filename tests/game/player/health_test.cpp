/*
 * Checks how damage, healing, death, level scaling and rewards play out on an archer, and what
 * becomes of the body. The tests call reduceHealth directly and then step frames, because start-up
 * values, the fall of a corpse and its removal all need time to pass. Played cues and error log
 * lines are counted as results. A corpse with a sensor keeps its Rigidbody until that sensor
 * reports ground, and Ref handles show when the body or the whole object has been destroyed.
 */
#include <gtest/gtest.h>

#include <charconv>

#include "game/flow/endMenu.h"
#include "game/flow/mainMenu.h"
#include "game/player/playerManeger.h"
#include "platform/UI.h"

#include "BodyRig.h"

using bodytest::Archer;
using bodytest::World;

namespace {

// One table row: the blows in the order they land on an archer with 100 health, then the expected
// health, cue counts and death. A negative amount heals.
struct Blow {
    std::vector<float> amounts;
    float health;
    int hurt, die;
    bool dead;
};

// GoogleTest finds this through argument-dependent lookup and prints the amounts for a row instead
// of its raw bytes.
void PrintTo(const Blow& b, std::ostream* os) {
    *os << "blows";
    for (float a : b.amounts) *os << " " << a;
}

class Blows : public ::testing::TestWithParam<Blow> {};

TEST_P(Blows, ClampsLogsAndPlaysTheRightCue) {
    const Blow& b = GetParam();
    World w("health_blows");
    w.floor();
    Archer a(w.e, {0, 0});
    // Start-up runs in this frame; the assertion after it makes sure that each row really counts
    // from 100.
    w.frames(1);
    ASSERT_FLOAT_EQ(a.hp->healthAmount, 100);
    for (float amount : b.amounts) a.hp->reduceHealth(amount);

    EXPECT_FLOAT_EQ(a.hp->healthAmount, b.health);
    EXPECT_EQ(a.hp->dead, b.dead);
    EXPECT_EQ(w.cues("hurt"), b.hurt);
    EXPECT_EQ(w.cues("die"), b.die);
    // Every blow writes its amount, and nothing else, to the error log.
    std::vector<std::string> want;
    for (float amount : b.amounts) {
        char buf[32];
        // to_chars writes the shortest text that reads back as the same float, so 30 gives "30"
        // and 12.5 gives "12.5". It adds no terminator, hence the string built from two pointers.
        auto res = std::to_chars(buf, buf + sizeof buf, amount);
        want.emplace_back(buf, res.ptr);
    }
    EXPECT_EQ(w.errors(), want);
}

// Traced by hand, {60, 60} leaves 40 with one hurt cue, then stops at 0 with one die cue and no
// second hurt. {20, -50} would reach 130 and is held at 100.
INSTANTIATE_TEST_SUITE_P(Table, Blows,
                         ::testing::Values(Blow{{30}, 70, 0, 0, false},        // exactly 30 never hurts aloud
                                           Blow{{31}, 69, 1, 0, false},        // just above does
                                           Blow{{1000}, 0, 0, 1, true},        // a killing blow only dies
                                           Blow{{60, 60}, 0, 1, 1, true},      // the second of two kills
                                           Blow{{20, -50}, 100, 0, 0, false},  // healing stops at the maximum
                                           Blow{{12.5f, 0.25f}, 87.25f, 0, 0, false}));

TEST(Health, DiesOnceAndLaterBlowsOnlyClampAndLog) {
    World w("health_once");
    w.floor();
    Archer a(w.e, {0, 0});
    w.frames(1);
    a.hp->reduceHealth(100);
    a.hp->reduceHealth(1000);
    a.hp->reduceHealth(-40);  // a dead archer can be healed on paper, never brought back
    EXPECT_TRUE(a.hp->dead);
    // The 1000 was held at 0, so healing 40 gives exactly 40 while dead stays set.
    EXPECT_FLOAT_EQ(a.hp->healthAmount, 40);
    // Health falls from 40 to 0 a second time here, which must not play the die cue again.
    a.hp->reduceHealth(500);
    EXPECT_EQ(w.cues("die"), 1);
    EXPECT_EQ(w.cues("hurt"), 0);
    // All four calls are logged, including the heal and those made after death.
    EXPECT_EQ(w.errors().size(), 4u);
    // Colliders off: the named upper one and, with no lower one named, the capsule.
    EXPECT_FALSE(a.upper->enabled());
    EXPECT_FALSE(a.lower->enabled());
    EXPECT_TRUE(a.feet->getComponent<qf::BoxCollider>()->enabled());
}

// A level's flow controller and, when asked, its end screen.
struct Level {
    // Both pointers are borrowed from components living on the Flow object; end stays null when no
    // end screen was asked for.
    game::mainMenu* menu = nullptr;
    game::endMenu* end = nullptr;
    Level(qf::EngineCore& e, int level, bool withEndScreen) {
        auto& flow = e.createObject("Flow");
        menu = &flow.addComponent<game::mainMenu>();
        menu->level = level;
        if (withEndScreen) end = &flow.addComponent<game::endMenu>();
    }
};

TEST(Health, EnemiesGrowWithTheLevelAndPayThroughTheEndScreen) {
    World w("health_level3");
    w.floor();
    Level level(w.e, 3, true);
    Archer enemy(w.e, {0, 0}, false, false);
    ASSERT_EQ(enemy.hp->addcoin, 50);
    w.frames(1);
    // Level 3 lifts the maximum from 100 to 160 and the reward from 50 to 80; the level 2 test
    // below gets 140, so health grows by 20 a level there.
    EXPECT_FLOAT_EQ(enemy.hp->maxHealthAmount, 160);
    EXPECT_FLOAT_EQ(enemy.hp->healthAmount, 160);
    EXPECT_EQ(enemy.hp->addcoin, 80);

    // With 160 health two blows leave 40, so the third one kills.
    enemy.hp->reduceHealth(60);
    enemy.hp->reduceHealth(60);
    EXPECT_FALSE(enemy.hp->dead);
    enemy.hp->reduceHealth(60);
    EXPECT_TRUE(enemy.hp->dead);
    // One reward has to show up in three places: the end screen's tally, the coin balance and the
    // saved preference.
    EXPECT_EQ(level.end->getStartcoins(), 80);
    EXPECT_EQ(game::coin::Instance(*w.prefs).getcoin(), 80);
    EXPECT_EQ(w.prefs->getInt("coins", 0), 80);

    // Gone two seconds later, paid once.
    qf::Ref<qf::Object> body = enemy.root;
    // The runs of 1.9 and 0.2 seconds bracket the two-second mark without depending on the exact
    // frame.
    w.run(1.9);
    EXPECT_TRUE(body);
    w.run(0.2);
    EXPECT_FALSE(body);
    EXPECT_EQ(level.end->getStartcoins(), 80);
}

TEST(Health, PlayersAreNotScaledAndScenesWithoutAnEndScreenPayNobody) {
    World w("health_noend");
    w.floor();
    Level level(w.e, 2, false);
    Archer player(w.e, {0, 0});
    Archer enemy(w.e, {3, 0}, false, false);
    w.frames(1);
    EXPECT_FLOAT_EQ(player.hp->healthAmount, 100);
    EXPECT_EQ(player.hp->addcoin, 50);
    EXPECT_FLOAT_EQ(enemy.hp->healthAmount, 140);

    player.hp->reduceHealth(1000);
    EXPECT_EQ(game::coin::Instance(*w.prefs).getcoin(), 0);  // the player pays nobody
    enemy.hp->reduceHealth(1000);
    EXPECT_TRUE(enemy.hp->dead);
    EXPECT_EQ(game::coin::Instance(*w.prefs).getcoin(), 0);
    // The default of -1 tells a key that was never written from a saved balance of 0.
    EXPECT_EQ(w.prefs->getInt("coins", -1), -1);
}

TEST(Health, WithoutAFlowControllerAnEnemyKeepsItsTemplateValues) {
    World w("health_nomenu");
    Archer enemy(w.e, {0, 0}, false, false);
    // This has to be set before the first frame, because start-up fills healthAmount from the
    // maximum.
    enemy.hp->maxHealthAmount = 120;
    w.frames(1);
    EXPECT_FLOAT_EQ(enemy.hp->healthAmount, 120);
    EXPECT_EQ(enemy.hp->addcoin, 50);
}

TEST(Settle, ACorpseInTheAirFallsUntilItsFeetFindGroundThenFreezes) {
    World w("health_settle_air");
    w.floor();
    Archer a(w.e, {0, 4});
    w.frames(2);
    a.sensor->grounged = false;  // the sensor starts out believing in ground
    a.hp->reduceHealth(1000);
    qf::Ref<qf::Rigidbody> body = a.rb;

    float lastY = a.root->position().y;
    int frames = 0;
    // The limit of 120 frames ends the loop if the corpse never freezes; the assertion after it
    // then fails.
    while (body && frames < 120) {
        // Sampled before the frame, since the sensor may find ground during it. A body that
        // outlives the frame must have entered it ungrounded.
        bool wasGrounded = a.sensor->grounged;
        w.frames(1);
        ++frames;
        if (body) {
            EXPECT_LE(a.root->position().y, lastY) << "still falling at frame " << frames;
            EXPECT_FALSE(wasGrounded) << "a grounded corpse freezes one frame later";
        }
        lastY = a.root->position().y;
    }
    ASSERT_FALSE(body) << "never froze";
    EXPECT_GT(frames, 20);  // it fell through the air first
    EXPECT_LT(lastY, 3);
    EXPECT_TRUE(a.sensor->grounged);
    // Frozen where it lies, at the floor (its own colliders are off, so it sinks for up to two frames).
    float y = a.root->position().y;
    EXPECT_LE(y, 0.05f);
    EXPECT_GT(y, -1.2f);  // at most the steps of the frame it landed in and of the next
    w.frames(30);
    EXPECT_FLOAT_EQ(a.root->position().y, y);
}

TEST(Settle, WithoutASensorTheCorpseFreezesWhereItDied) {
    World w("health_settle_none");
    Archer a(w.e, {0, 4}, false, false);
    w.frames(10);
    float y = a.root->position().y;
    qf::Ref<qf::Rigidbody> body = a.rb;
    // The height was read just before the blow, so equality one frame later shows that the body
    // goes before physics can move the corpse again.
    a.hp->reduceHealth(1000);
    w.frames(1);
    EXPECT_FALSE(body);
    EXPECT_FLOAT_EQ(a.root->position().y, y);
    w.frames(30);
    EXPECT_FLOAT_EQ(a.root->position().y, y);
}

TEST(Respawn, TheDeadPlayerGoesThreeSecondsLaterEvenWhileStillFalling) {
    World w("health_respawn");
    Archer a(w.e, {0, 200});  // far above anything: the corpse is still falling when the time is up
    w.frames(1);
    a.sensor->grounged = false;
    qf::Ref<qf::Object> player = a.root;
    qf::Ref<qf::Rigidbody> body = a.rb;
    a.hp->reduceHealth(1000);
    // 2.95 seconds and then 0.1 bracket the three-second mark. The Rigidbody still being there
    // shows that removal does not wait for the corpse to settle.
    w.run(2.95);
    EXPECT_TRUE(player);
    EXPECT_TRUE(body);
    w.run(0.1);
    EXPECT_FALSE(player);
}

TEST(Respawn, ThePlayerManagerReplacesTheDeadArcher) {
    World w("health_respawn_manager");
    w.floor();
    auto& templates = w.e.createObject("Templates");
    templates.setActive(false);
    Archer model(w.e, {0, 0});
    // Under an inactive parent the model serves only as the source for spawned players and does
    // not act in the scene itself.
    model.root->setParent(&templates);
    auto& start = w.e.createObject("Start");
    // The start differs from the model's own x of 0, so the last check can tell a respawn at the
    // start from a plain copy of the model.
    start.setPosition({2, 0});
    auto& manager = w.e.createObject("Manager").addComponent<game::playerManeger>();
    manager.player = model.root;
    manager.spondPosition = &start;
    w.frames(2);
    ASSERT_TRUE(manager.ply);
    // This handle follows the first player only, while manager.ply moves on to the replacement.
    qf::Ref<qf::Object> first = manager.ply.get();
    auto* hp = first->getComponent<game::health>();
    ASSERT_EQ(hp->playermanage.get(), &manager);
    // The player in the scene is already taken off the count, so two remain in reserve and the
    // respawn leaves one.
    EXPECT_EQ(manager.numOfPlayers, 2);

    hp->reduceHealth(1000);
    w.run(2.9);
    EXPECT_TRUE(first);
    EXPECT_EQ(manager.ply.get(), first.get());
    w.run(0.2);
    EXPECT_FALSE(first);
    ASSERT_TRUE(manager.ply);
    EXPECT_EQ(manager.numOfPlayers, 1);
    auto* fresh = manager.ply->getComponent<game::health>();
    EXPECT_FALSE(fresh->dead);
    EXPECT_FLOAT_EQ(fresh->healthAmount, 100);
    EXPECT_NEAR(manager.ply->position().x, 2, 0.1f);
}

}  // namespace
