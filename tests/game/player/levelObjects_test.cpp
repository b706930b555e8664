/*
 * Puts stars, level ends, checkpoints and kill zones into a small level and teleports the player
 * into them, then steps time so that physics reports the contacts. Scene objects and changes to
 * the player template are made before begin(), which spawns the player from that template. Whether
 * a touch counts depends on the toucher's tag, on its being alive and, for kill zones, on the
 * collider being a trigger or solid. Results are read from the end screen, the menu, the player
 * manager and the saved preferences.
 */
#include <gtest/gtest.h>

#include "PlayerLevel.h"
#include "game/levels/endLevel.h"
#include "game/levels/star.h"
#include "game/levels/underGround.h"
#include "game/player/checkPoint.h"
#include "game/player/checkground.h"

using playertest::PlayerLevel;

namespace {

TEST(LevelObjects, AStarTouchedByTwoCollidersCountsOnce) {
    PlayerLevel l("star");
    // A second collider on the player, both inside the star at once.
    auto& foot = l.e.createObject("Foot", l.tpl);
    foot.setLocalPosition({0, -0.3f, 0});
    foot.addComponent<qf::BoxCollider>();
    auto& s = l.e.createObject("Star");
    s.setPosition({10, 0, 0});
    s.addComponent<qf::CircleCollider>().isTrigger = true;
    s.addComponent<game::star>();
    auto& counter = l.e.createObject("StarCounter").addComponent<qf::Text>();
    l.end->starTxtgame = &counter;
    l.begin();

    l.player()->setPosition({10, 0, 0});
    l.run(0.2);
    // Both contacts can arrive in the same step, before the star's deactivation could prevent the
    // second, so the count must guard itself.
    EXPECT_EQ(l.end->getStars(), 1);
    EXPECT_EQ(counter.text, "1");
    EXPECT_FALSE(s.activeSelf());
}

TEST(LevelObjects, TheLevelEndWinsForThePlayerOnly) {
    PlayerLevel l("levelend");
    auto& gate = l.e.createObject("End");
    gate.setPosition({10, 0, 0});
    gate.addComponent<qf::BoxCollider>().isTrigger = true;
    gate.addComponent<game::endLevel>();
    l.begin();
    // The gate goes by the tag, so a player tagged "invisible" passes through without winning.
    l.player()->setTag("invisible");
    l.player()->setPosition({10, 0, 0});
    l.run(0.1);
    EXPECT_FALSE(l.menu->won());
    // Stepping out ends the old contact; coming back with the right tag then counts as a new
    // entry.
    l.player()->setPosition({0, 0, 0});
    l.run(0.1);
    l.player()->setTag("Player");
    l.player()->setPosition({10, 0, 0});
    l.run(0.1);
    EXPECT_TRUE(l.menu->won());
    // Winning also saves progress: 2 is stored under "level", where the default here would give 0.
    EXPECT_EQ(l.prefs->getInt("level", 0), 2);
}

TEST(LevelObjects, ACorpseCollectsNoStarReachesNoCheckpointAndWinsNothing) {
    enum Kind { Star, Checkpoint, LevelEnd };
    // Each kind gets a level of its own under its own name, so one outcome cannot carry over into
    // the next.
    for (Kind kind : {Star, Checkpoint, LevelEnd}) {
        PlayerLevel l("corpse_" + std::to_string(int(kind)));
        auto& thing = l.e.createObject("Thing");
        thing.setPosition({10, 0, 0});
        thing.addComponent<qf::BoxCollider>().isTrigger = true;
        game::checkPoint* cp = nullptr;
        if (kind == Star) thing.addComponent<game::star>();
        if (kind == Checkpoint) {
            cp = &thing.addComponent<game::checkPoint>();
            cp->playerManeger = l.pm;
        }
        if (kind == LevelEnd) thing.addComponent<game::endLevel>();
        // Feet that never find ground: the corpse keeps its body and goes on touching things.
        auto& feet = l.e.createObject("Feet", l.tpl).addComponent<game::checkground>();
        feet.grounged = false;
        l.tpl->getComponent<game::health>()->checkground = &feet;
        l.begin();
        l.killPlayer();
        // Its tag and its collider stay; it drifts into the object after its death.
        EXPECT_EQ(l.player()->tag(), "Player");
        l.player()->setPosition({10, 0, 0});
        l.run(0.2);
        EXPECT_EQ(l.end->getStars(), 0) << kind;
        EXPECT_TRUE(thing.activeSelf()) << kind;
        // The respawn point must still be the start, even with a checkpoint under the corpse.
        EXPECT_EQ(l.pm->spondPosition.get(), l.start) << kind;
        if (cp) {
            EXPECT_FALSE(cp->ischecked);
        }
        EXPECT_FALSE(l.menu->won()) << kind;
    }
}

// A falling body with or without hit points, over a kill zone.
qf::Object& faller(PlayerLevel& l, const char* name, const char* tag, bool withHealth) {
    auto& o = l.e.createObject(name);
    o.setTag(tag);
    o.setPosition({30, 2, 0});
    o.addComponent<qf::Rigidbody>();
    o.addComponent<qf::BoxCollider>();
    // The maximum is set before begin() so that start-up takes the current health from it.
    if (withHealth) o.addComponent<game::health>().maxHealthAmount = 100;
    return o;
}

TEST(LevelObjects, TheKillZoneKillsWhatHasHitPoints) {
    PlayerLevel l("killzone");
    auto& zone = l.e.createObject("Pit");
    zone.setPosition({30, 0, 0});
    // This zone is solid, so it acts through collisions. It spans x from 20 to 40 with its top at
    // 0.5, below all three bodies.
    zone.addComponent<qf::BoxCollider>().size = {20, 1};
    zone.addComponent<game::underGround>();
    auto& enemy = faller(l, "Enemy", "enemy", true);
    auto& rock = faller(l, "Rock", "enemy", false);
    rock.setPosition({35, 2, 0});
    l.begin();
    qf::Object* first = l.player();
    first->getComponent<qf::Rigidbody>()->setGravityScale(1);
    // The bodies drop at x = 25, 30 and 35, far enough apart that none lands on another.
    first->setPosition({25, 2, 0});
    l.run(1.5);
    EXPECT_TRUE(first->getComponent<game::health>()->dead);
    EXPECT_TRUE(enemy.getComponent<game::health>()->dead);
    EXPECT_EQ(enemy.getComponent<game::health>()->healthAmount, 0.0f);
    // The rock has no health component, so the zone must leave it in the scene and log no
    // reference error.
    EXPECT_FALSE(rock.isRemoved());
    EXPECT_FALSE(l.e.log().contains(qf::LogLevel::Error, "reference"));
}

TEST(LevelObjects, ATriggerKillZoneTakesOnlyThePlayer) {
    PlayerLevel l("killzone_trigger");
    auto& zone = l.e.createObject("Water");
    zone.setPosition({30, 0, 0});
    auto& box = zone.addComponent<qf::BoxCollider>();
    box.size = {20, 4};
    box.isTrigger = true;
    zone.addComponent<game::underGround>();
    auto& enemy = faller(l, "Enemy", "enemy", true);
    // Without gravity the enemy hangs inside the 20 by 4 box for the whole run, so its survival
    // cannot come from having missed the zone.
    enemy.getComponent<qf::Rigidbody>()->setGravityScale(0);
    enemy.setPosition({32, 0, 0});
    l.begin();
    qf::Object* first = l.player();
    first->setPosition({28, 0, 0});
    l.run(0.2);
    EXPECT_TRUE(first->getComponent<game::health>()->dead);
    // The same component killed an enemy when its collider was solid; as a trigger it spares this
    // one.
    EXPECT_FALSE(enemy.getComponent<game::health>()->dead);
}

TEST(LevelObjects, EnemiesScaleWithTheLevelNumber) {
    PlayerLevel l("scaling");
    // The level number must be in place before begin(), since the enemy scales itself at start-up.
    l.menu->level = 3;
    auto& enemy = l.e.createObject("Enemy");
    enemy.setTag("enemy");
    auto& h = enemy.addComponent<game::health>();
    h.maxHealthAmount = 100;
    l.begin();
    EXPECT_EQ(h.maxHealthAmount, 160.0f);
    EXPECT_EQ(h.healthAmount, 160.0f);
    EXPECT_EQ(h.addcoin, 80);
    // Its reward goes through the end screen into the saved balance.
    h.reduceHealth(1000);
    // The balance starts empty, so the saved 80 is this one reward.
    EXPECT_EQ(l.prefs->getInt("coins", 0), 80);
}

}  // namespace
