// The generated level's spawner and the two endless spawners, on a bare enemy template in a headless
// engine: lay-out, spawning order, kills, the finish, the waves.
#include <gtest/gtest.h>

#include "../enemies/EnemyRig.h"
#include "game/enemies/disable.h"
#include "game/levels/SpondEnemyendless1.h"
#include "game/levels/bestWave.h"
#include "game/levels/endless1.h"
#include "game/levels/level.h"
#include "game/levels/spondENemyEndless2.h"
#include "game/levels/spondEnemy.h"
#include "game/player/movement.h"
#include "platform/UI.h"

namespace {

using enemytest::World;

// A template enemy with hit points and a bar value, and an archer controller template to tune.
struct Spawning : World {
    qf::Object* tpl = nullptr;
    game::enemyScript* archer = nullptr;
    qf::Object* ply = nullptr;

    explicit Spawning(const std::string& name) : World(name, false) {
        auto& templates = e.createObject("Templates");
        // The parent is switched off before the templates go in, so they serve only as patterns to
        // copy and to tune and take no part in play themselves.
        templates.setActive(false);
        tpl = &e.createObject("Enemy", &templates);
        tpl->setTag("enemy");
        tpl->addComponent<game::health>().maxHealthAmount = 100;
        tpl->addComponent<game::enemyHealth>();
        archer = &e.createObject("ArcherTemplate", &templates).addComponent<game::enemyScript>();
        ply = &e.createObject("Player");
        ply->setTag("Player");
    }
    // Fits each of the three spawners because they all carry `enemy` and `player` fields; the
    // tests set whatever else a spawner needs before running the first frame.
    template <class S>
    S& spawner() {
        auto& s = e.createObject("Spawner").addComponent<S>();
        s.enemy = tpl;
        s.player = ply;
        return s;
    }
    // Finds the copies through their enemyHealth. The template carries one too, but the tests
    // count on its inactive parent keeping it out: three spawns must give exactly three results.
    std::vector<qf::Object*> enemies() {
        std::vector<qf::Object*> out;
        for (auto* h : e.findObjectsOfType<game::enemyHealth>()) out.push_back(&h->object());
        return out;
    }
};

// With level n the expected values are n + 10 enemies, an archer range of 10 - 0.5n held at 0 or
// above, and a spacing of 25 - 0.2n held at 5 or above. Level 1 gives 11, 9.5 and 24.8; level 200
// would give a spacing of -15 and so gets 5. With nothing stored, the level counts as 1.
TEST(GeneratedLevel, TheLevelNumberScalesCountSpreadAndSpacing) {
    struct Case {
        int stored;  // -1: nothing stored
        int enemies;
        float range, distance;
    } cases[] = {
        {-1, 11, 9.5f, 24.8f}, {1, 11, 9.5f, 24.8f}, {20, 30, 0, 21}, {25, 35, 0, 20}, {200, 210, 0, 5}};
    for (const Case& c : cases) {
        Spawning w("level_" + std::to_string(c.stored));
        if (c.stored >= 0) w.prefs->setInt("loadlevel", c.stored);
        // A player away from the origin shows that the points are laid out from where the player
        // stands, in x and in y.
        w.ply->setPosition({3, 7, 0});
        auto& s = w.spawner<game::spondEnemy>();
        auto& barrier = w.e.createObject("Barrier");
        s.bariar = &barrier;
        auto& l = w.e.createObject("Level").addComponent<game::level>();
        l.spondEnemy = &s;
        l.enemy = w.archer;
        w.frames(1);
        EXPECT_EQ(s.numOfEnemy, c.enemies) << c.stored;
        EXPECT_EQ(s.liveEnemys, c.enemies);
        EXPECT_FLOAT_EQ(w.archer->range, c.range) << c.stored;
        EXPECT_NEAR(s.distance, c.distance, 1e-4) << c.stored;
        ASSERT_EQ(s.points.size(), size_t(c.enemies));
        for (size_t i = 0; i < s.points.size(); ++i) {
            // The first point lies two spacings ahead of the player, not one: at level 1 that is 3
            // + 24.8 * 2 = 52.6.
            EXPECT_NEAR(s.points[i].x, 3 + s.distance * float(i + 2), 1e-3);
            float r = s.points[i].y - 7;
            // Each point is raised above the player by a whole number of units from 0 to 10. The
            // exact height isn't fixed, so only the range and the wholeness are checked.
            EXPECT_TRUE(r >= 0 && r <= 10 && r == float(int(r))) << r;
        }
        // The barrier stands one spacing beyond the last point. With 11 enemies the last point is
        // 12 spacings out and the barrier 13. Its height is fixed and ignores the player's y of 7.
        EXPECT_NEAR(barrier.position().x, 3 + s.distance * float(c.enemies + 2), 1e-3);
        EXPECT_FLOAT_EQ(barrier.position().y, -4.544f);
    }
}

TEST(GeneratedLevel, NextStoresTheFollowingLevelNumber) {
    Spawning w("level_next");
    w.prefs->setInt("loadlevel", 7);
    auto& l = w.e.createObject("Level").addComponent<game::level>();
    // The level gets a frame to start up before playNext is called on it.
    w.frames(1);
    l.playNext();
    EXPECT_EQ(w.prefs->getInt("loadlevel", 0), 8);
}

TEST(GeneratedLevel, EnemiesComeInPointOrderOnePerFrameWithTheLevelsHealth) {
    Spawning w("order");
    auto& s = w.spawner<game::spondEnemy>();
    s.numOfEnemy = 6;
    s.distance = 5;  // points at 10, 15, 20, 25, ...: three inside the 25-unit window
    s.levelNum = 4;
    s.startenemy();
    for (int f = 1; f <= 5; ++f) {
        w.frames(1);
        // The index counts the points already used. It grows by one a frame up to 3 and then
        // waits, because the fourth point, at exactly 25, is not yet inside the window.
        EXPECT_EQ(s.index, std::min(f, 3)) << f;
    }
    auto copies = w.enemies();
    ASSERT_EQ(copies.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(s.enemys[size_t(i)]);
        EXPECT_FLOAT_EQ(s.enemys[size_t(i)]->position().x, 10 + 5.0f * float(i));
    }
    w.frames(1);
    auto* eh = s.enemys[0]->getComponent<game::enemyHealth>();
    // Health is 70 plus 5 per level, so 90 at level 4. It replaces the template's 100, both in the
    // enemyHealth value and in the hit points themselves.
    EXPECT_FLOAT_EQ(eh->h, 70 + 4 * 5);
    EXPECT_FLOAT_EQ(s.enemys[0]->getComponent<game::health>()->healthAmount, 90);
    // A point behind the player is still taken, in order.
    w.ply->setPosition({40, 0, 0});
    // The points left are at 25, 30 and 35, all behind a player at 40; at one a frame they take
    // exactly these three frames.
    w.frames(3);
    EXPECT_EQ(s.index, 6);
}

TEST(GeneratedLevel, AKillLowersTheLiveCountByOneAndStillPays) {
    Spawning w("kill");
    auto& s = w.spawner<game::spondEnemy>();
    s.numOfEnemy = 2;
    // The two points fall at 10 and 15, both inside the window, so three frames are enough to fill
    // them.
    s.distance = 5;
    s.startenemy();
    w.frames(3);
    ASSERT_TRUE(s.enemys[0]);
    // Far more damage than the enemy has hit points, so a single blow kills whatever the level's
    // health is.
    s.enemys[0]->getComponent<game::health>()->reduceHealth(1000);
    w.frames(2);
    EXPECT_EQ(s.liveEnemys, 1);
    EXPECT_EQ(game::coin::Instance(*w.prefs).getcoin(), 3);
    // Further frames after the death would show a kill that was counted again on a later frame.
    w.frames(2);
    EXPECT_EQ(s.liveEnemys, 1);  // once
}

// The level unlocked is the enemy count less 10, stored only if it beats the old value: 12 enemies
// give 2, and 17 raise a stored 5 to 7, but 11 give 1 and leave a stored 3 alone.
TEST(GeneratedLevel, TheFinishRunsOnceAndNeverLowersTheUnlockedLevel) {
    struct Case {
        int stored;  // -1: nothing stored
        int numOfEnemy;
        int after;
    } cases[] = {{-1, 11, 1}, {0, 12, 2}, {3, 11, 3}, {5, 17, 7}};
    for (const Case& c : cases) {
        Spawning w("finish_" + std::to_string(c.stored) + "_" + std::to_string(c.numOfEnemy));
        if (c.stored >= 0) w.prefs->setInt("level", c.stored);
        auto& s = w.spawner<game::spondEnemy>();
        auto& panel = w.e.createObject("Panel");
        panel.setActive(false);
        s.panel = &panel;
        s.numOfEnemy = c.numOfEnemy;
        s.startenemy();
        // Emptied by hand in place of real kills. This has to follow startenemy, which sets the
        // live count to the full number of enemies.
        s.liveEnemys = 0;
        w.frames(1);
        double cleared = w.now();
        // The checks at 2.9 and 3.1 seconds close in on the three-second wait between the last
        // kill and the win panel with its cue.
        w.run(2.9);
        EXPECT_FALSE(panel.activeSelf());
        EXPECT_EQ(w.cues("win"), 0);
        w.run(0.2);
        EXPECT_TRUE(panel.activeSelf());
        EXPECT_EQ(w.cues("win"), 1);
        EXPECT_NEAR(w.now() - cleared, 3, 0.1);
        // A count that drops below zero must not start a second finish; four seconds is longer
        // than the wait, so a repeat would be heard.
        s.liveEnemys = -1;
        w.run(4);
        EXPECT_EQ(w.cues("win"), 1);
        // The fallback of -9 is none of the expected results, so a key that was never written
        // can't pass for a right answer.
        EXPECT_EQ(w.prefs->getInt("level", -9), c.after) << c.stored << " " << c.numOfEnemy;
    }
}

TEST(GeneratedLevel, TheBarSlidesTowardTheKillsAndFreezesBelowZero) {
    Spawning w("bar");
    auto& s = w.spawner<game::spondEnemy>();
    auto& bar = w.e.createObject("Bar").addComponent<qf::Slider>();
    bar.maxValue = 100;
    s.slider = &bar;
    s.numOfEnemy = 10;
    s.startenemy();
    // The bar aims at the number of kills, here 10 - 8 = 2, and slides there instead of jumping:
    // about 1 after the first second, then exactly 2 without overshooting.
    s.liveEnemys = 8;  // two kills
    w.run(1);
    EXPECT_NEAR(bar.value, 1, 0.05);
    w.run(2);
    EXPECT_FLOAT_EQ(bar.value, 2);
    s.liveEnemys = 7;
    // The aim is now 3, and half a second is too short to reach it at the pace seen above, so the
    // bar is caught in mid-slide. The negative count must then hold it there; taken as kills, it
    // would aim at 10 + 1 = 11.
    w.run(0.5);
    float held = bar.value;
    s.liveEnemys = -1;
    w.run(1);
    EXPECT_FLOAT_EQ(bar.value, held);
}

TEST(GeneratedLevel, NothingHappensWithoutAPlayer) {
    Spawning w("noplayer");
    auto& s = w.spawner<game::spondEnemy>();
    s.distance = 5;
    s.startenemy();
    s.player = nullptr;
    // With the field cleared and the tagged object destroyed, neither leads to a player any more.
    w.e.destroy(*w.ply);
    s.liveEnemys = 0;
    // Four seconds would be enough for both things to happen with a player there: the first point,
    // at 10, is inside the window, and a live count of zero would bring the finish after three
    // seconds.
    w.run(4);
    EXPECT_EQ(s.index, 0);
    EXPECT_EQ(w.cues("win"), 0);
}

// After a respawn every copy made so far aims at the new archer and is switched by its distance, wherever
// the template carries its `disable`: on its root, or on a child under a holder (the ledge archer). A
// holder goes with its enemy.
TEST(Spawners, ANewPlayerReachesEveryCopysArcherAndSwitch) {
    for (bool onChild : {false, true}) {
        for (bool endless : {false, true}) {
            SCOPED_TRACE(std::string(onChild ? "on a child" : "on the root") + (endless ? ", endless" : ""));
            Spawning w(std::string("respawn_") + (onChild ? "child" : "root") + (endless ? "_e" : ""));
            qf::Object* holder = w.tpl;
            if (onChild) {
                // The ledge is made under the template's own inactive parent, so the template
                // stays inactive when it moves beneath it. The spawner is then given the ledge,
                // and each copy brings its enemy along as a child.
                holder = &w.e.createObject("Ledge", w.tpl->parent());
                w.tpl->setParent(holder);
            }
            auto& sw = w.tpl->addComponent<game::disable>();
            sw.enemy = w.tpl;
            // Large enough that the distance switch leaves the copies near the start alone while
            // their links are checked.
            sw.distance = 1000;
            w.tpl->addComponent<game::enemyScript>();
            game::enemySpawner* sp = nullptr;
            if (endless) {
                auto& s = w.e.createObject("Spawner").addComponent<game::SpondEnemyendless1>();
                s.distance = 10;
                sp = &s;
            } else {
                auto& s = w.e.createObject("Spawner").addComponent<game::spondEnemy>();
                s.numOfEnemy = 3;
                s.distance = 5;
                s.startenemy();
                sp = &s;
            }
            sp->enemy = holder;
            sp->player = w.ply;
            w.frames(4);
            // Several copies are needed for the check to mean anything, and `front()` below must
            // not meet an empty list.
            ASSERT_GE(sp->index, 2);
            // The old player stays in the level with the same tag, so the copies have to follow
            // the spawner's `player` field and can't depend on there being one tagged object.
            auto& fresh = w.e.createObject("Player2");
            fresh.setTag("Player");
            sp->player = &fresh;
            w.frames(1);
            for (qf::Object* copy : w.enemies()) {
                EXPECT_EQ(copy->getComponent<game::enemyScript>()->player.get(), &fresh);
                EXPECT_EQ(copy->getComponent<game::disable>()->player.get(), &fresh);
            }
            // A killed copy's own ledge goes once the copy's enemy is removed.
            qf::Object* body = w.enemies().front();
            // The root is taken before the body is destroyed, since the body can't be asked for
            // its parent afterwards. The Ref turns false once its object is gone, which is what
            // the last check reads.
            qf::Ref<qf::Object> root = onChild ? body->parent() : body;
            w.e.destroy(*body);
            w.frames(2);
            EXPECT_FALSE(root) << "nothing is left of the copy";
        }
    }
}

TEST(EndlessOne, PassedPlacesFillOnePerFrameAndWavesClamp) {
    Spawning w("endless1");
    w.archer->freqence = 1.2f;
    auto& s = w.spawner<game::SpondEnemyendless1>();
    s.enemyscript = w.archer;
    // A wave size of zero that never grows makes any index above 0 enough for the next wave, so
    // the waves race ahead and reach their limits within a few frames.
    s.numOfEnemy = 0;
    s.numOfenemyIncrese = 0;
    s.enemyDistance = 3;
    w.frames(1);  // the first place, at 25: inside 50
    EXPECT_EQ(s.index, 1);
    // A jump to 500 leaves a long run of places behind the player, so there is one waiting to be
    // filled on every frame that follows.
    w.ply->setPosition({500, 0, 0});
    int before = s.index;
    w.frames(4);
    EXPECT_EQ(s.index, before + 4);  // one a frame
    EXPECT_GE(s.levelNum, 5);        // index > 0 steps a wave every frame
    // Spacing and shooting interval have come down to their lowest values, 5 and 1. The range
    // still follows the wave: wave 5 would give 10 - 2.5 = 7.5.
    EXPECT_FLOAT_EQ(s.distance, 5);
    EXPECT_FLOAT_EQ(w.archer->freqence, 1);
    EXPECT_FLOAT_EQ(w.archer->range, std::max(0.0f, 10 - 0.5f * float(s.levelNum)));
    // Each copy is linked back to the very spawner that made it.
    for (auto& c : s.enemys) EXPECT_TRUE(c->getComponent<game::enemyHealth>()->endless1 == &s);
}

TEST(EndlessOne, TheDriverStepsItsWaveWhenTheLiveCountRunsOut) {
    Spawning w("driver");
    auto& s = w.spawner<game::SpondEnemyendless1>();
    s.player = nullptr;
    // Without a player the spawner sends nothing, so the live count changes only when the test
    // sets it.
    w.e.destroy(*w.ply);
    s.liveEnemys = 2;
    auto& d = w.e.createObject("Driver").addComponent<game::endless1>();
    d.spondEnemy = &s;
    d.enemy = w.archer;
    d.levelNum = 2;
    w.frames(3);
    EXPECT_EQ(d.levelNum, 2);
    // Wave 2 gives 2 + 10 = 12 enemies, a spacing of 25 - 0.4 = 24.6 and a range of 10 - 1 = 9,
    // the same sums as in the generated level.
    EXPECT_EQ(s.numOfEnemy, 12);
    EXPECT_FLOAT_EQ(s.distance, 24.6f);
    EXPECT_FLOAT_EQ(w.archer->range, 9);
    s.liveEnemys = 0;
    w.frames(3);
    // Nothing refills the live count, so the driver steps once in each of the three frames, from 2
    // to 5.
    EXPECT_EQ(d.levelNum, 5);
    EXPECT_EQ(s.numOfEnemy, 15);
}

// The player starts out facing left, so that the turn to the right made by the second endless
// spawner can be seen.
struct Arena : Spawning {
    game::movement* legs = nullptr;
    explicit Arena(const std::string& n) : Spawning(n) {
        legs = &ply->addComponent<game::movement>();
        legs->faceleft = true;
    }
};

TEST(EndlessTwo, FirstTwoSecondsEmptyThenOnePerBeatUpToTheWave) {
    Arena w("arena");
    auto& s = w.spawner<game::spondENemyEndless2>();
    s.enemyscript = w.archer;
    s.movement = w.legs;
    w.frames(1);
    EXPECT_FALSE(w.legs->faceleft);  // flipped at the start
    EXPECT_EQ(s.index, 0);
    w.run(1.9);
    EXPECT_EQ(s.index, 0);
    w.run(0.2);  // the beat at 2 s still finds the clock at the start's 2 s: nothing yet
    // This reaches the beat at 4 seconds, the first one that sends an enemy.
    w.run(2);
    EXPECT_EQ(s.liveEnemys, 1);
    // Three more beats pass with nobody killed, so the cap of wave 1 is what holds the count.
    w.run(6);
    EXPECT_EQ(s.liveEnemys, 1);  // wave 1: one at a time
    s.levelNum = 7;
    // Five beats leave room for more than the two enemies still allowed, so it is the cap that
    // stops at three and not the time, even in wave 7.
    w.run(10);
    EXPECT_EQ(s.liveEnemys, 3);  // never more than three
    for (auto& c : s.enemys) {
        qf::Vec3 p = c->position();
        EXPECT_TRUE(p.x >= 25 && p.x <= 40 && p.y >= -12 && p.y <= -4) << p.x << " " << p.y;
    }
    float f = w.archer->freqence;
    // The interval is picked anew as either 2 or 3, so the test accepts both, but the spawner's
    // own copy must agree with the archer's.
    EXPECT_TRUE(f == 2 || f == 3) << f;
    EXPECT_EQ(s.frequence, f);
}

TEST(EndlessTwo, WithoutAPlayerNothingIsSentButWavesStillStep) {
    Arena w("arena_noplayer");
    auto& s = w.spawner<game::spondENemyEndless2>();
    s.enemyscript = w.archer;
    s.movement = w.legs;
    w.frames(1);
    s.player = nullptr;
    w.e.destroy(*w.ply);
    // The roll gives only 2 or 3, so a 9 that is still there at the end proves that no roll took
    // place.
    w.archer->freqence = 9;
    // A high index stands in for enemies already sent, so the waves can step although none is sent
    // here.
    s.index = 20;
    w.run(4.1);
    EXPECT_EQ(s.liveEnemys, 0);
    EXPECT_FLOAT_EQ(w.archer->freqence, 9);  // not re-rolled
    EXPECT_GE(s.levelNum, 2);
    EXPECT_FLOAT_EQ(w.archer->range, std::max(0.0f, 10 - 0.5f * float(s.levelNum)));
}

TEST(EndlessTwo, APlayerWhoTurnsLeftFacesRightAgainAtTheNextBeat) {
    Arena w("arena_turn");
    auto& s = w.spawner<game::spondENemyEndless2>();
    s.movement = w.legs;
    w.frames(1);
    // Without this the Flip below could turn the player to the right, and the last check would
    // hold without the spawner doing anything.
    ASSERT_FALSE(w.legs->faceleft);
    w.legs->Flip();
    ASSERT_TRUE(w.legs->faceleft);
    w.run(2.1);
    EXPECT_FALSE(w.legs->faceleft);
}

// The best wave of each mode: kept while a run stays below it, raised (and saved at once) when a run passes
// it, shown in play and on the menu.
TEST(BestWave, KeptOnALowerWaveRaisedOnAHigherOne) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Spawning w("bestwave" + std::to_string(mode));
        const std::string key = "bestwave" + std::to_string(mode);
        w.prefs->setInt(key, 3);
        auto& label = w.e.createObject("Label").addComponent<qf::Text>();
        auto& rec = w.e.createObject("Record").addComponent<game::bestWave>();
        rec.mode = mode;
        rec.text = &label;
        auto& hud = w.e.createObject("Hud").addComponent<qf::Text>();
        rec.waveText = &hud;
        // Points at the live wave number of whichever spawner is in use, so the checks below serve
        // both modes. The spawner belongs to the world `w`, which outlives the pointer.
        int* wave = nullptr;
        if (mode == 1) {
            auto& s = w.spawner<game::SpondEnemyendless1>();
            s.distance = 1000;  // nothing spawns: the wave is set by hand
            rec.endless1 = &s;
            wave = &s.levelNum;
        } else {
            auto& s = w.spawner<game::spondENemyEndless2>();
            rec.endless2 = &s;
            wave = &s.levelNum;
        }
        w.frames(1);
        EXPECT_EQ(label.text, "Wave 1  -  best 3");
        *wave = 2;
        w.frames(1);
        EXPECT_EQ(w.prefs->getInt(key, 0), 3) << "a lower wave keeps the record";
        EXPECT_EQ(label.text, "Wave 2  -  best 3");
        *wave = 5;
        w.frames(1);
        EXPECT_EQ(w.prefs->getInt(key, 0), 5);
        EXPECT_EQ(label.text, "Wave 5  -  best 5");
        EXPECT_EQ(hud.text, "WAVE 5");
        // The fallback of -1 shows that the other mode's key was never written, not merely left
        // low.
        EXPECT_EQ(w.prefs->getInt(mode == 1 ? "bestwave2" : "bestwave1", -1), -1)
            << "the other mode's untouched";
        // The menu's caption shows the record alone.
        auto& caption = w.e.createObject("Caption").addComponent<qf::Text>();
        // No spawner is linked here, which is what makes the record show the stored best alone
        // instead of the current wave.
        auto& menu = w.e.createObject("MenuRecord").addComponent<game::bestWave>();
        menu.mode = mode;
        menu.text = &caption;
        w.frames(1);
        EXPECT_EQ(caption.text, "Best wave 5");
    }
    Spawning w("bestwave_none");
    auto& caption = w.e.createObject("Caption").addComponent<qf::Text>();
    auto& menu = w.e.createObject("MenuRecord").addComponent<game::bestWave>();
    menu.text = &caption;
    auto& bad = w.e.createObject("Bad").addComponent<game::bestWave>();
    // An unknown mode is expected to leave a line in the log and let the frame go on, so the
    // caption beside it is still filled in.
    bad.mode = 3;
    w.frames(1);
    EXPECT_EQ(caption.text, "No waves yet");
    bool said = false;
    // The whole log is searched, because other lines may stand before or after the one wanted.
    for (const auto& l : w.e.log().entries())
        said = said || l.text.find("mode 3 is no endless mode") != std::string::npos;
    EXPECT_TRUE(said);
}

}  // namespace
