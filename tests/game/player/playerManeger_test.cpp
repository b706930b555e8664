/*
 * Plays through whole lives: begin() spawns a player, killPlayer() ends it, and about three
 * seconds later the manager either spawns a replacement or shows the loss. Saved preferences,
 * template components and checkpoints are set up before begin(), which reads them. l.player()
 * names a different object after each respawn, so the tests fetch it anew. The checks cover the
 * life counter, the respawn point, the arrow choice and the links each new player needs.
 */
#include <gtest/gtest.h>

#include "PlayerLevel.h"
#include "game/archery/bowScript.h"
#include "game/player/checkPoint.h"
#include "game/player/movement.h"
#include "platform/Camera.h"
#include "platform/FollowCamera.h"
#include "platform/Joystick.h"

using playertest::PlayerLevel;

namespace {

TEST(PlayerManager, LifeCounterThroughThreeDeathsEndsInTheLoss) {
    PlayerLevel l("lives");
    l.begin();
    EXPECT_EQ(l.lives->text, "x3");
    ASSERT_NE(l.player(), nullptr);
    EXPECT_EQ(l.player()->position(), l.start->position());
    EXPECT_EQ(l.player()->getComponent<game::health>()->playermanage.get(), l.pm);

    // The counter includes the player now in the scene, so the first two deaths show x2 and x1 and
    // still bring a replacement. The third is handled after the loop.
    for (const char* shown : {"x2", "x1"}) {
        qf::Object* before = l.player();
        l.killPlayer();
        // 2.9 seconds and then 0.2 bracket the respawn at three seconds.
        l.run(2.9);
        // The dead player is still the one named until the respawn.
        EXPECT_EQ(l.player(), before);
        l.run(0.2);
        EXPECT_EQ(l.lives->text, shown);
        EXPECT_NE(l.player(), before);
        EXPECT_EQ(l.livePlayers(), 1);
        EXPECT_FALSE(l.endpanel->activeSelf());
    }
    l.killPlayer();
    l.run(3.1);
    EXPECT_EQ(l.lives->text, "x0");
    EXPECT_EQ(l.livePlayers(), 0);
    EXPECT_TRUE(l.endpanel->activeSelf());
    EXPECT_TRUE(l.losepanel->activeSelf());
    EXPECT_EQ(l.player(), nullptr);
}

TEST(PlayerManager, NoSavedLifeLosesAtOnce) {
    // A negative count is shown as it stands, "x-2", and loses just as 0 does. The sign is flipped
    // only for the level's name.
    for (int life : {0, -2}) {
        PlayerLevel l("nolife" + std::to_string(-life));
        l.prefs->setInt("life", life);
        // No time is stepped after this call, so the loss has to come from begin() itself.
        l.begin();
        EXPECT_EQ(l.lives->text, "x" + std::to_string(life));
        EXPECT_EQ(l.player(), nullptr);
        EXPECT_EQ(l.livePlayers(), 0);
        EXPECT_TRUE(l.losepanel->activeSelf());
    }
}

TEST(PlayerManager, ContinueGivesThreeFreshLivesWhateverIsSaved) {
    PlayerLevel l("continue");
    l.prefs->setInt("life", 1);
    l.begin();
    EXPECT_EQ(l.lives->text, "x1");
    l.killPlayer();
    l.run(3.1);
    EXPECT_TRUE(l.losepanel->activeSelf());
    // The continue ignores the saved 1 and starts from three; one is spawned straight away, which
    // leaves numOfPlayers at 2.
    l.end->setNew();
    EXPECT_EQ(l.lives->text, "x3");
    EXPECT_EQ(l.pm->numOfPlayers, 2);
    EXPECT_FALSE(l.endpanel->activeSelf());
    l.run(0.1);
    EXPECT_EQ(l.livePlayers(), 1);
}

// A trigger box at `x` carrying a checkpoint of the level's manager.
game::checkPoint& addCheckpoint(PlayerLevel& l, const char* name, float x) {
    auto& o = l.e.createObject(name);
    o.setPosition({x, 0, 0});
    o.addComponent<qf::BoxCollider>().isTrigger = true;
    auto& c = o.addComponent<game::checkPoint>();
    // The checkpoint needs this link to put itself in as the manager's respawn point.
    c.playerManeger = l.pm;
    c.sprite = &o.addComponent<qf::SpriteRenderer>();
    return c;
}

// Teleports the living player and then steps time, as the contact is reported only when physics
// runs. There must be a player in the scene.
void moveTo(PlayerLevel& l, float x) {
    l.player()->setPosition({x, 0, 0});
    l.run(0.1);
}

TEST(Checkpoints, RespawnAtTheLastOneTouchedForTheFirstTime) {
    PlayerLevel l("checkpoints");
    auto& a = addCheckpoint(l, "A", 10);
    auto& b = addCheckpoint(l, "B", 20);
    l.begin();
    // An untouched checkpoint is black and turns white on its first touch.
    EXPECT_EQ(a.sprite->color, (qf::Color{0, 0, 0, 1}));

    // A death before any checkpoint respawns at the start.
    l.killPlayer();
    l.run(3.1);
    EXPECT_EQ(l.player()->position(), l.start->position());

    moveTo(l, 10);
    EXPECT_TRUE(a.ischecked);
    EXPECT_EQ(a.sprite->color, (qf::Color{1, 1, 1, 1}));
    moveTo(l, 0);
    moveTo(l, 20);
    EXPECT_TRUE(b.ischecked);
    moveTo(l, 0);
    // A is touched again after B, but it was already checked, so B stays the respawn point. The
    // moves to 0 in between end each contact and make this a real new entry.
    moveTo(l, 10);
    EXPECT_EQ(l.pm->spondPosition.get(), &b.object());

    l.killPlayer();
    l.run(3.1);
    EXPECT_EQ(l.player()->position(), (qf::Vec3{20, 0, 0}));
}

TEST(Checkpoints, AShieldedPlayerIsNotSeen) {
    PlayerLevel l("checkpoint_invisible");
    auto& a = addCheckpoint(l, "A", 10);
    l.begin();
    l.player()->setTag("invisible");
    moveTo(l, 10);
    EXPECT_FALSE(a.ischecked);
    EXPECT_EQ(l.pm->spondPosition.get(), l.start);
}

TEST(Checkpoints, AMovingCheckpointCarriesTheRespawn) {
    PlayerLevel l("checkpoint_moving");
    auto& a = addCheckpoint(l, "A", 10);
    l.begin();
    moveTo(l, 10);
    ASSERT_TRUE(a.ischecked);
    moveTo(l, 0);
    // Moved after it was touched: the manager refers to the checkpoint object rather than to saved
    // coordinates, so the respawn follows it to (12, 3).
    a.object().setPosition({12, 3, 0});
    l.killPlayer();
    l.run(3.1);
    EXPECT_EQ(l.player()->position(), (qf::Vec3{12, 3, 0}));
}

TEST(PlayerManager, SetArrowShowsOneMarkerAndArmsTheBow) {
    PlayerLevel l("arrows");
    l.tpl->addComponent<game::bowScript>();
    // The saved skin becomes the bow's first arrow index when the player spawns.
    l.prefs->setInt("bowskin", 4);
    for (int i = 0; i < 3; ++i) l.pm->arrows.push_back(&l.e.createObject("Marker" + std::to_string(i)));
    l.begin();
    ASSERT_TRUE(l.pm->plybowScript);
    EXPECT_EQ(l.pm->plybowScript->index, 4);
    EXPECT_EQ(l.pm->plybowScript->menu.get(), l.menu);
    EXPECT_EQ(l.pm->plybowScript->playerManeger.get(), l.pm);

    // The first argument is the arrow type handed to the bow, the second the marker slot to show;
    // here type 3 goes with slot 2.
    l.pm->setArrow(3, 2);
    EXPECT_FALSE(l.pm->arrows[0]->activeSelf());
    EXPECT_FALSE(l.pm->arrows[1]->activeSelf());
    EXPECT_TRUE(l.pm->arrows[2]->activeSelf());
    EXPECT_EQ(l.pm->plybowScript->index, 3);

    // A player spawned later starts with the same arrow type.
    l.killPlayer();
    l.run(3.1);
    // This is the new player's bow. It must carry the chosen 3, not fall back to the saved 4.
    EXPECT_EQ(l.pm->plybowScript->index, 3);

    // A slot outside the markers hides them all.
    l.pm->setArrow(1, 5);
    for (auto& m : l.pm->arrows) EXPECT_FALSE(m->activeSelf());
}

TEST(PlayerManager, WiresEachNewPlayerToTheScene) {
    PlayerLevel l("wiring");
    l.tpl->addComponent<game::movement>();
    l.tpl->addComponent<game::bowScript>();
    auto& stick = l.e.createObject("Joystick").addComponent<qf::Joystick>();
    auto& camObj = l.e.createObject("Main Camera");
    camObj.addComponent<qf::Camera>();
    auto& follow = camObj.addComponent<qf::FollowCamera>();
    l.pm->joystick = &stick;
    l.pm->virtualCamera = &follow;
    l.begin();
    // The second pass looks at the replacement, so the links have to be made at each spawn and not
    // just once at the start.
    for (int life = 0; life < 2; ++life) {
        qf::Object* p = l.player();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(follow.target.get(), p);
        EXPECT_EQ(l.pm->plyMovement.get(), p->getComponent<game::movement>());
        EXPECT_EQ(l.pm->plyMovement->joystick.get(), &stick);
        // The bow is given the object that carries the follow camera.
        EXPECT_EQ(l.pm->plybowScript->cam.get(), &camObj);
        l.pm->jumpBtnActive();
        // A press on the manager must reach the legs of the current player.
        EXPECT_TRUE(l.pm->plyMovement->jumpBtn);
        l.killPlayer();
        l.run(3.1);
    }
}

TEST(PlayerManager, RelaysDoNothingWithoutAPlayer) {
    PlayerLevel l("relays");
    l.prefs->setInt("life", 0);
    // With no life saved nobody is spawned, so each relay below meets an empty player reference.
    l.begin();
    l.pm->jumpBtnActive();
    l.pm->changePointShow();
    l.pm->openShild();
    l.pm->setArrow(2, 0);
    // The manager keeps the chosen type even with nobody to hand it to.
    EXPECT_EQ(l.pm->arrowIndex(), 2);
    EXPECT_FALSE(l.e.log().contains(qf::LogLevel::Error, "reference"));
}

}  // namespace
