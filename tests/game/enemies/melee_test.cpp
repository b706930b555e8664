/*
 * Drives a walking enemy, its detection zone, its sword, a carried shield and the distance switch
 * on a small engine, one world for each case. Most cases share the Walker rig, whose zone and
 * sword both point at the same enemyMovement, so what they do depends on its state, facing and
 * strike window. Contacts are mostly handed straight to the trigger methods, and one sword case
 * lets the engine report them instead. A case runs at least one frame after the rig is built
 * before it calls the components.
 */
#include <gtest/gtest.h>

#include "game/enemies/arrowEfect.h"
#include "game/enemies/disable.h"
#include "game/enemies/enemyMovement.h"
#include "game/enemies/enemyshild.h"
#include "game/enemies/playerdetect.h"
#include "game/enemies/wepon.h"
#include "game/player/playerManeger.h"
#include "platform/Physics.h"

#include "EnemyRig.h"

using enemytest::contactWith;
using enemytest::World;

namespace {

// A walker patrolling between markers at x = -4 and 4, with a detection zone and a sword.
struct Walker {
    // The engine owns the objects and components; these are plain pointers into it, so they must
    // not be used once the root has been destroyed.
    qf::Object* root = nullptr;
    qf::Object* zone = nullptr;
    qf::Object* sword = nullptr;
    qf::Rigidbody* rb = nullptr;
    game::health* hp = nullptr;
    game::enemyMovement* legs = nullptr;
    game::playerdetect* detect = nullptr;
    game::wepon* blade = nullptr;

    Walker(qf::EngineCore& e, float x) {
        auto& left = e.createObject("Start");
        left.setPosition({-4, 0});
        auto& right = e.createObject("Stop");
        right.setPosition({4, 0});
        root = &e.createObject("Walker");
        root->setTag("enemy");
        root->setPosition({x, 0});
        rb = &root->addComponent<qf::Rigidbody>();
        rb->setFreezeRotation(true);
        // Most cases lay no floor, so without this the walker would fall away while its walking is
        // measured.
        rb->setGravityScale(0);
        hp = &root->addComponent<game::health>();
        hp->addcoin = 0;
        legs = &root->addComponent<game::enemyMovement>();
        legs->startPos = &left;
        legs->stopPos = &right;
        legs->rb = rb;
        // The current speed starts equal to the normal pace, 0.4; a hit raises it to speedUpspeed,
        // 1, and it later goes back to normalspeed. The two values differ so that a test can tell
        // which one is in force.
        legs->speed = legs->normalspeed = 0.4f;
        legs->speedUpspeed = 1;
        zone = &e.createObject("Zone", root);
        detect = &zone->addComponent<game::playerdetect>();
        detect->enemyMovement = legs;
        sword = &e.createObject("Sword", root);
        blade = &sword->addComponent<game::wepon>();
        blade->enemyMovement = legs;
    }
};

TEST(EnemyMovement, PatrolsBetweenItsMarkersAndFacesItsWay) {
    World w("patrol");
    Walker en(w.e, 0);
    w.frames(2);
    EXPECT_FLOAT_EQ(en.legs->moveCommand(), -0.4f) << "facing left between the markers: walk left";
    w.run(0.5);
    EXPECT_NEAR(en.rb->velocity().x, -2, 0.05) << "five times the speed";
    // Half a unit past the left marker, so the next frames must turn it round. Unturned scale is
    // the left-facing one, which is why facing right reads as -1.
    en.root->setPosition({-4.5f, 0});
    w.frames(2);
    EXPECT_FLOAT_EQ(en.legs->moveCommand(), 0.4f);
    EXPECT_FALSE(en.legs->faceleft);
    EXPECT_FLOAT_EQ(en.root->localScale().x, -1);
    // Exactly on the right marker while facing right: keeps the last command for that frame.
    en.root->setPosition({4, 0});
    // A frame of zero seconds adds no travel, so the walker is judged exactly at x = 4 and not a
    // little beyond it.
    w.e.frame(0);
    EXPECT_FLOAT_EQ(en.legs->moveCommand(), 0.4f);
}

// The hits come at 0 and 1 second. At 1.95 the walker still hurries, and at 2.05 it is back at
// 0.4, although two seconds counted from the second hit would last until 3. A later hit therefore
// does not extend the hurry.
TEST(EnemyMovement, TwoHitsASecondApartHurryForTwoSecondsFromTheFirst) {
    World w("speedup", false);
    Walker en(w.e, 0);
    auto& arrow = w.e.createObject("Arrow");
    arrow.setPosition({2, 1});  // on the right of a walker facing left
    w.frames(1);
    en.legs->turnPlayer(arrow);
    EXPECT_FALSE(en.legs->faceleft);
    EXPECT_FLOAT_EQ(en.legs->speed, 1);
    w.run(1);
    en.legs->turnPlayer(arrow);
    EXPECT_FALSE(en.legs->faceleft) << "already facing it";
    w.run(0.95);
    EXPECT_FLOAT_EQ(en.legs->speed, 1);
    w.run(0.1);
    EXPECT_FLOAT_EQ(en.legs->speed, 0.4f) << "the first speed-up to end restores the pace";
}

// The player stands at x = 3, to the right of a walker facing left, so an obeyed hit or sighting
// would show as a turn, a higher speed or the attack state. Each pass uses its own world, one with
// the frozen flag and one with a killed walker.
TEST(EnemyMovement, DeadOrFrozenIgnoresHitsAndThePlayer) {
    for (bool dead : {false, true}) {
        World w(dead ? "ignoredead" : "ignorefrozen", false);
        Walker en(w.e, 0);
        auto p = w.player({3, 0});
        w.frames(1);
        if (dead)
            en.hp->reduceHealth(1000);
        else
            en.legs->froze = true;
        // Opened by hand, so that the following frame has a window to close.
        en.legs->hurt = true;
        w.frames(1);
        EXPECT_FALSE(en.legs->hurt) << "the strike window closes";
        en.legs->turnPlayer(*p.root);
        en.detect->onTriggerStay(contactWith(*p.root));
        EXPECT_TRUE(en.legs->faceleft);
        EXPECT_EQ(en.legs->state, game::stateType::walk);
        EXPECT_FLOAT_EQ(en.legs->speed, 0.4f);
    }
}

TEST(PlayerDetect, TurnsToTheLivingPlayerAndAttacks) {
    World w("detect", false);
    Walker en(w.e, 0);
    auto p = w.player({3, 0});
    auto& rock = w.e.createObject("Rock");
    w.frames(1);
    // An object that is not the player enters the zone first, and the walker must go on walking.
    en.detect->onTriggerEnter(contactWith(rock));
    EXPECT_EQ(en.legs->state, game::stateType::walk);
    en.detect->onTriggerEnter(contactWith(*p.root));
    EXPECT_FALSE(en.legs->faceleft);
    EXPECT_EQ(en.legs->state, game::stateType::attack);
    // Back to walking first, otherwise the attack state left by the earlier contact would hide
    // whether the dead player sets off a new one.
    en.legs->changeStatetowalk();
    p.hp->reduceHealth(5000);
    en.detect->onTriggerStay(contactWith(*p.root));
    EXPECT_EQ(en.legs->state, game::stateType::walk) << "a dead player is left alone";
}

// A walking body is given a speed of -2 here, five times 0.4 to the left. The pushed speed of 3
// lasting for three frames shows that the attack state leaves the velocity as it is.
TEST(EnemyMovement, InAttackTheBodyIsNotDriven) {
    World w("attackslide");
    Walker en(w.e, 0);
    w.frames(1);
    en.legs->changeStatetoattack();
    en.rb->setVelocity({3, 0});
    w.frames(3);
    EXPECT_NEAR(en.rb->velocity().x, 3, 1e-4);
}

// One row of the table: whether the walker is put into the attack state, whether its strike window
// is opened, and the health the player should have left after one contact.
struct Strike {
    bool attack, window;
    float health;
};

class Striking : public ::testing::TestWithParam<Strike> {};

TEST_P(Striking, OnlyInsideTheWindowOfAnAttack) {
    const Strike& s = GetParam();
    World w("strike", false);
    Walker en(w.e, 0);
    auto p = w.player({-1, 0});
    w.frames(1);
    // State and window are set independently, so a row can open the window on a walker that is
    // still walking.
    if (s.attack) en.legs->changeStatetoattack();
    if (s.window) en.legs->startAttack();
    en.blade->onTriggerEnter(contactWith(*p.root));
    EXPECT_FLOAT_EQ(p.hp->healthAmount, s.health);
}

// A blow takes 100 of the player's 1000, so the row with both conditions ends at 900 and the other
// three stay at 1000.
INSTANTIATE_TEST_SUITE_P(Table, Striking,
                         ::testing::Values(Strike{true, true, 900}, Strike{true, false, 1000},
                                           Strike{false, true, 1000}, Strike{false, false, 1000}));

// The first contact uses up the window, so the second one leaves 900. Closing and opening it again
// allows one more blow, which brings 800.
TEST(Wepon, OneBlowAWindowHowEverManyCollidersItEnters) {
    World w("strikeonce", false);
    Walker en(w.e, 0);
    auto p = w.player({-1, 0});
    w.frames(1);
    en.legs->changeStatetoattack();
    en.legs->startAttack();
    en.blade->onTriggerEnter(contactWith(*p.root));
    en.blade->onTriggerEnter(contactWith(*p.root));  // the player's second collider
    EXPECT_FLOAT_EQ(p.hp->healthAmount, 900);
    en.legs->stopAttack();
    en.legs->startAttack();  // the next blow
    en.blade->onTriggerEnter(contactWith(*p.root));
    EXPECT_FLOAT_EQ(p.hp->healthAmount, 800);
}

TEST(Wepon, AContactThatBeganBeforeTheWindowDoesNotStrike) {
    World w("strikephysics");
    Walker en(w.e, 0);
    // A standing walker keeps the sword's box over the same spot, so contacts begin and end just
    // when the player is moved.
    en.legs->speed = 0;
    auto& box = en.sword->addComponent<qf::BoxCollider>();
    box.isTrigger = true;
    box.size = {1, 1};
    // Puts the box a unit to the walker's left, where the player stands at x = -1. At -6 the
    // player is well clear of it.
    box.offset = {-1, 1};
    auto p = w.player({-1, 0});
    w.frames(3);  // the player stands in the blade's reach
    en.legs->changeStatetoattack();
    en.legs->startAttack();
    w.frames(5);
    EXPECT_FLOAT_EQ(p.hp->healthAmount, 1000);
    // Leaving and coming back makes the engine report a new entry. The window is still open
    // because the earlier contact did not spend it.
    p.root->setPosition({-6, 0});
    w.frames(3);
    p.root->setPosition({-1, 0});
    w.frames(3);
    EXPECT_FLOAT_EQ(p.hp->healthAmount, 900) << "stepping back in while it is open";
}

TEST(EnemyShild, FollowsTurnsAndDropsOnceWhenItsBearerGoes) {
    World w("shield");
    w.floor();
    Walker en(w.e, 0);
    en.legs->speed = 0;
    auto& mount = w.e.createObject("Mount", en.root);
    mount.setLocalPosition({-0.5f, 1});
    // Created without a parent, so the shield outlives its bearer; it follows the mount through
    // parantObj instead.
    auto& shield = w.e.createObject("Shield");
    auto& s = shield.addComponent<game::enemyshild>();
    s.parantObj = &mount;
    s.enemyMovement = en.legs;
    w.frames(1);
    EXPECT_FLOAT_EQ(shield.position().x, -0.5f);
    EXPECT_TRUE(s.faceleft);
    // The shield's sign is the reverse of the walker's: facing left is -1 here, while a walker
    // facing left has scale 1.
    EXPECT_FLOAT_EQ(shield.localScale().x, -1);
    // Flipping mirrors the walker's children as well, so the mount goes from x = -0.5 to 0.5 and
    // the shield must follow it.
    en.legs->Flip();
    w.frames(1);
    EXPECT_FALSE(s.faceleft);
    EXPECT_FLOAT_EQ(shield.position().x, 0.5f);
    w.e.destroy(*en.root);
    w.frames(2);
    EXPECT_TRUE(s.dropped());
    w.frames(5);
    // Counted after five more frames: the drop adds its body once, not again on each frame after
    // the bearer has gone.
    EXPECT_EQ(shield.getComponents<qf::Rigidbody>().size(), 1u);
    EXPECT_FLOAT_EQ(shield.getComponent<qf::Rigidbody>()->mass(), 10);
    EXPECT_TRUE(shield.getComponent<qf::Rigidbody>()->freezeRotation());
}

TEST(Disable, SwitchesByDistanceAndExactlyAtItStaysOn) {
    World w("disable", false);
    auto& hub = w.e.createObject("Manager");
    auto& manager = hub.addComponent<game::playerManeger>();
    // The manager serves only to hold the player reference, which the test fills in by hand to
    // choose when the player becomes known.
    manager.setEnabled(false);
    auto p = w.player({0, 0});
    auto& parent = w.e.createObject("Parent");
    auto& enemy = w.e.createObject("Enemy", &parent);
    enemy.setPosition({30, 0});
    auto& fx = enemy.addComponent<game::arrowEfect>();
    auto& ice = w.e.createObject("Ice", &enemy);
    fx.ice = &ice;
    auto& d = parent.addComponent<game::disable>();
    d.enemy = &enemy;
    d.arrowEfect = &fx;
    w.frames(1);
    EXPECT_FALSE(ice.activeSelf()) << "no player yet: the effects are reset";
    manager.ply = p.root;
    w.run(0.5);
    EXPECT_EQ(d.player.get(), p.root);
    EXPECT_TRUE(enemy.activeSelf()) << "exactly at the distance stays on";
    // The limit lies at 30, so half a unit more is enough to switch the enemy off. The ice is lit
    // again first, to show that switching off resets the effects too.
    enemy.setPosition({30.5f, 0});
    ice.setActive(true);
    w.run(0.15);
    EXPECT_FALSE(enemy.activeSelf());
    EXPECT_FALSE(d.switchedOn());
    EXPECT_FALSE(ice.activeSelf());
    // Distance counts the same on both sides, and exactly 30 is also near enough to switch an
    // enemy back on.
    enemy.setPosition({-30, 0});
    w.run(0.15);
    EXPECT_TRUE(enemy.activeSelf());
    w.e.destroy(enemy);
    w.frames(1);
    w.run(0.3);
    EXPECT_EQ(w.e.routineCount(), 0u) << "the routine ends with its enemy";
}

// At 40 the enemy is beyond the limit from the start, yet the first pass only looks up the player.
// The distance takes effect on the next pass, within 0.12 seconds.
TEST(Disable, AFarEnemyIsSwitchedOffOnTheSecondPass) {
    World w("disablefar", false);
    auto& hub = w.e.createObject("Manager");
    auto& manager = hub.addComponent<game::playerManeger>();
    manager.setEnabled(false);
    auto p = w.player({0, 0});
    manager.ply = p.root;
    auto& parent = w.e.createObject("Parent");
    auto& enemy = w.e.createObject("Enemy", &parent);
    enemy.setPosition({40, 0});
    auto& d = parent.addComponent<game::disable>();
    d.enemy = &enemy;
    w.frames(1);
    EXPECT_EQ(d.player.get(), p.root) << "the first pass finds the player";
    EXPECT_TRUE(enemy.activeSelf());
    w.run(0.12);
    EXPECT_FALSE(enemy.activeSelf());
}

}  // namespace
