/*
 * Covers two separate enemies: a gunner whose Gun launches copies of a bullet template, and a boss
 * whose health drives a slider and, at its death, the level's win. Both rigs wire their components
 * by hand and need a frame before the first check. Contacts with bullets and with the boss's zone
 * are made by calling the trigger handlers directly, so those tests need no real overlap.
 */
#include <gtest/gtest.h>

#include "game/enemies/Boss.h"
#include "game/enemies/Bullet.h"
#include "game/enemies/Gun.h"
#include "game/enemies/enemyMovement.h"
#include "game/flow/mainMenu.h"
#include "game/player/playerManeger.h"
#include "platform/Physics.h"
#include "platform/UI.h"

#include "EnemyRig.h"

using enemytest::contactWith;
using enemytest::World;

namespace {

// A gunner at the origin with its muzzle 1 ahead (to the left, where it faces) and a bullet template.
struct Gunner {
    qf::Object* root = nullptr;
    qf::Object* bulletTemplate = nullptr;
    game::enemyMovement* legs = nullptr;
    game::Gun* gun = nullptr;

    explicit Gunner(qf::EngineCore& e) {
        auto& templates = e.createObject("Templates");
        // The template hangs under an inactive parent so that it takes no part in the scene
        // itself.
        templates.setActive(false);
        bulletTemplate = &e.createObject("Bullet", &templates);
        bulletTemplate->addComponent<qf::Rigidbody>().setGravityScale(0);
        auto& c = bulletTemplate->addComponent<qf::CircleCollider>();
        c.radius = 0.1f;
        c.isTrigger = true;
        bulletTemplate->addComponent<game::Bullet>().speed = 12;
        root = &e.createObject("Gunner");
        legs = &root->addComponent<game::enemyMovement>();
        auto& muzzle = e.createObject("Muzzle", root);
        // A local position, so turning the gunner mirrors the muzzle from x = -1 to x = 1 and
        // leaves its height of 1.2 alone.
        muzzle.setLocalPosition({-1, 1.2f});
        gun = &root->addComponent<game::Gun>();
        gun->bullet = bulletTemplate;
        gun->enemyMovement = legs;
        gun->shootPoint = &muzzle;
    }
    qf::Object* firedBullet(qf::EngineCore& e) const {
        // Returns the first bullet found, or null if there is none. It relies on the search
        // leaving out the inactive template and on one shot per world.
        for (auto* b : e.findObjectsOfType<game::Bullet>()) return &b->object();
        return nullptr;
    }
};

TEST(Gun, FiresWhereTheGunnerFacesAndTheBulletGoesAfterFiveSeconds) {
    for (bool left : {true, false}) {
        World w(left ? "gunleft" : "gunright");
        Gunner g(w.e);
        w.frames(1);
        // Flipped after the first frame and right before the shot, so the bullet's side and
        // direction must come from the current facing.
        if (!left) g.legs->Flip();
        g.gun->shoot();
        EXPECT_EQ(w.cues("gun"), 1);
        qf::Ref<qf::Object> bullet = g.firedBullet(w.e);
        ASSERT_TRUE(bullet);
        EXPECT_FLOAT_EQ(bullet->position().x, left ? -1 : 1);
        EXPECT_FLOAT_EQ(bullet->position().y, 1.2f);
        EXPECT_FLOAT_EQ(bullet->getComponent<qf::Rigidbody>()->velocity().x, left ? -12 : 12);
        w.run(1);
        // At speed 12 the bullet is about 13 from the origin after a second. The sign is turned
        // for the right-hand case so that one comparison serves both.
        EXPECT_LT(left ? bullet->position().x : -bullet->position().x, -10);
        // Brings the time to 4.9 s, just short of the five-second removal; the next step reaches
        // 5.1 s.
        w.run(3.9);
        EXPECT_TRUE(bullet);
        w.run(0.2);
        EXPECT_FALSE(bullet) << "touching nothing, it is gone five seconds after the shot";
    }
}

TEST(Bullet, TakesAHundredFromThePlayerAndStopsAtAnyTrigger) {
    World w("bullet", false);
    auto p = w.player({0, 0});
    auto& wall = w.e.createObject("Wall");
    // The wall goes first and the player second. Both bullets vanish within a frame, but just the
    // player's contact costs hit points: 1000 - 100 = 900.
    for (bool player : {false, true}) {
        auto& o = w.e.createObject("Bullet");
        auto& b = o.addComponent<game::Bullet>();
        qf::Ref<qf::Object> ref = &o;
        w.frames(1);
        b.onTriggerEnter(contactWith(player ? *p.root : wall));
        w.frames(1);
        EXPECT_FALSE(ref);
    }
    EXPECT_FLOAT_EQ(p.hp->healthAmount, 900);
}

// A boss at x = 0 in a level of number 3, with its bar and the flow controller.
struct BossFight {
    game::mainMenu* menu = nullptr;
    game::playerManeger* manager = nullptr;
    game::health* hp = nullptr;
    game::enemyMovement* legs = nullptr;
    game::Boss* boss = nullptr;
    qf::Slider* slider = nullptr;

    explicit BossFight(qf::EngineCore& e) {
        auto& flow = e.createObject("Flow");
        menu = &flow.addComponent<game::mainMenu>();
        // Set before the first frame, in which the boss's health is raised for the level: 1000
        // becomes 1060 at level 3.
        menu->level = 3;
        manager = &flow.addComponent<game::playerManeger>();
        // Disabled so that it spawns no player; a test that needs one assigns ply itself.
        manager->setEnabled(false);
        slider = &e.createObject("BossBar").addComponent<qf::Slider>();
        auto& root = e.createObject("Boss");
        hp = &root.addComponent<game::health>();
        hp->maxHealthAmount = 1000;
        hp->addcoin = 0;
        legs = &root.addComponent<game::enemyMovement>();
        boss = &root.addComponent<game::Boss>();
        boss->body = &root;
        boss->enemyMovement = legs;
        boss->health = hp;
        boss->slider = slider;
    }
};

TEST(Boss, TheBarFollowsAndTheWinComesOnceASecondAfterTheDeath) {
    World w("boss", false);
    BossFight f(w.e);
    w.frames(1);
    EXPECT_FLOAT_EQ(f.slider->maxValue, 1060) << "the level's raise is in the bar";
    f.hp->reduceHealth(300);
    w.frames(1);
    EXPECT_FLOAT_EQ(f.slider->value, 760);
    // More than the 760 left, so the boss dies. The win is then under way on the next frame, but
    // won stays false until a second has passed.
    f.hp->reduceHealth(2000);
    w.frames(1);
    EXPECT_TRUE(f.boss->winStarted());
    w.run(0.9);
    EXPECT_FALSE(f.menu->won());
    w.run(0.2);
    EXPECT_TRUE(f.menu->won());
    // The boss stays dead through this half second, so a win started again on each frame would
    // show up as extra cues.
    w.run(0.5);
    EXPECT_EQ(w.cues("win"), 1) << "dead on every later frame, won once";
}

TEST(Boss, FacesThePlayerOnlyInItsZoneAndWhileAlive) {
    World w("bossface", false);
    BossFight f(w.e);
    auto p = w.player({5, 0});
    f.manager->ply = p.root;
    w.frames(1);
    auto& rock = w.e.createObject("Rock");
    f.boss->onTriggerStay(contactWith(rock));
    EXPECT_TRUE(f.legs->faceleft) << "not the player: no turn";
    f.boss->onTriggerStay(contactWith(*p.root));
    EXPECT_FALSE(f.legs->faceleft);
    // A living boss would turn left to follow the player to -5. The blow comes first, so an
    // unchanged facing shows that death stops the turn.
    p.root->setPosition({-5, 0});
    f.hp->reduceHealth(5000);
    f.boss->onTriggerStay(contactWith(*p.root));
    EXPECT_FALSE(f.legs->faceleft) << "a dead boss does not turn";
}

}  // namespace
