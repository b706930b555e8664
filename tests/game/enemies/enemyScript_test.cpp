/*
 * Follows an archer's shot from finding a player, through turning, aiming and drawing, to the
 * release, flight and hit of its arrow. A test places an Archer and a player in a World, steps
 * time and counts the knock and fire cues; the Probe reads or sets the aim's internal values. An
 * aim is latched for one shot, so a test that wants a fresh one has to reset the script first.
 * With the rig's default hold an arrow is loosed 2 s after it is knocked and the next is knocked 2
 * s later.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/enemies/arrowEfect.h"
#include "game/enemies/enemyArrow.h"
#include "game/enemies/enemyScript.h"
#include "game/player/playerManeger.h"
#include "platform/Animator.h"
#include "platform/Physics.h"

#include "EnemyRig.h"

using enemytest::Archer;
using enemytest::World;
using Probe = game::enemyScriptProbe;

namespace {

struct Turn {
    bool startRight;
    // Turning needs a distance of more than 1 on the side behind the archer: at 1 it keeps facing
    // left, at 1.01 it turns right.
    float dx;  // the player's x minus the archer's
    bool wantLeft;
};

class Turning : public ::testing::TestWithParam<Turn> {};

TEST_P(Turning, KeepsItsFacingWithinOneUnit) {
    const Turn& t = GetParam();
    World w("turn", false);
    Archer a(w.e, 0);
    // Flipped before the first frame, so the script meets the player while already facing right.
    if (t.startRight) a.script->Flip();
    auto p = w.player({t.dx, 0});
    a.script->player = p.root;
    w.frames(2);
    EXPECT_EQ(a.script->faceLeft(), t.wantLeft);
    // Facing is mirrored in the scale: x is 1 to the left and -1 to the right.
    EXPECT_FLOAT_EQ(a.root->localScale().x, t.wantLeft ? 1 : -1);
}

INSTANTIATE_TEST_SUITE_P(Table, Turning,
                         ::testing::Values(Turn{false, 1, true}, Turn{false, 1.01f, false},
                                           Turn{false, -30, true},
                                           Turn{false, 60, false},  // turns even when too far to aim
                                           Turn{true, -1, false}, Turn{true, -1.01f, true},
                                           Turn{true, 0, false}));

TEST(EnemyScript, NeverAimsFiftyAwayAndLooksAgainOnceASecond) {
    World w("far", false);
    Archer a(w.e, 0);
    auto p = w.player({-50, 0});
    a.script->player = p.root;
    // The limit is strict: a distance of 50 is too far and 49.9 is near enough. The player moves
    // at 2.5 s, so nothing happens up to 2.9 s, and the look at 3 s brings the knock.
    w.run(2.5);
    EXPECT_EQ(w.cues("knock"), 0);
    EXPECT_FALSE(a.script->arr);
    p.root->setPosition({-49.9f, 0});
    w.run(0.4);
    EXPECT_EQ(w.cues("knock"), 0) << "the archer only looks again at the next whole second";
    w.run(0.2);
    EXPECT_EQ(w.cues("knock"), 1);
    EXPECT_TRUE(a.script->arr);
}

TEST(EnemyScript, RangeZeroKeepsTheHeightAndRandomisesOnlyAlongX) {
    World w("range0", false);
    // A hold of 1000 s keeps the archer from loosing its arrow during the test, so the aims made
    // by hand are not disturbed.
    Archer a(w.e, 0, 1000);
    auto p = w.player({-10, 0});
    a.script->player = p.root;
    a.script->range = 0;
    w.frames(1);
    std::set<float> xs;
    for (int i = 0; i < 20; ++i) {
        // Clears check before aiming again, so that the passes give differing x values. They stay
        // within 10 either way, the same figure as the player's distance.
        a.script->check = false;
        a.script->prepare();
        EXPECT_EQ(Probe::y(*a.script), 0);
        float x = Probe::x(*a.script);
        EXPECT_GE(x, -10);
        EXPECT_LE(x, 10);
        xs.insert(x);
    }
    // More than 10 different values out of 20 leaves room for repeats but rejects an x that stays
    // fixed.
    EXPECT_GT(xs.size(), 10u);
}

struct Fold {
    float playerX;
    float offsetY;  // the drag point's height below (negative) or above the player
    // Both come out at 2 in size. The lift follows the aim, up for 90 and down for -90, while
    // lengthY has the lift's sign with the player on the left and the opposite sign on the right.
    float lengthY, bowLift;
};

class Folding : public ::testing::TestWithParam<Fold> {};

// With the drag point straight below or above the player the aim angle is exactly +90 or -90, which both
// branches include.
TEST_P(Folding, RightAnglesTakeTheirBranchFormula) {
    const Fold& f = GetParam();
    World w("fold", false);
    Archer a(w.e, 0, 1000);
    auto p = w.player({f.playerX, 0});
    a.script->player = p.root;
    w.frames(1);
    // The first frame has already aimed, and another aim in the same shot would reuse its latched
    // point. The reset has to come before the offset is set and prepare is called.
    a.script->resetBow();
    Probe::setOffset(*a.script, f.playerX, f.offsetY);
    a.script->prepare();
    // After prepare the angle holds the folded value, equal to lengthY, and no longer the 90 or
    // -90 degrees it was worked out from.
    EXPECT_FLOAT_EQ(Probe::angle(*a.script), f.lengthY);
    EXPECT_FLOAT_EQ(Probe::lengthY(*a.script), f.lengthY);
    EXPECT_FLOAT_EQ(a.script->stringPulloutY.y, Probe::bowY(*a.script) + f.bowLift);
}

INSTANTIATE_TEST_SUITE_P(Table, Folding,
                         ::testing::Values(Fold{-5, -3, 2, 2},   // player on the left, angle 90
                                           Fold{-5, 3, -2, -2},  // player on the left, angle -90
                                           Fold{5, -3, -2, 2},   // player on the right, angle 90
                                           Fold{5, 3, 2, -2}));  // player on the right, angle -90

TEST(EnemyScript, DrawsTowardsTheLatchedPointAndNotTheMovedPlayer) {
    World w("latch", false);
    Archer a(w.e, 0);
    auto p = w.player({-12, 0});
    a.script->player = p.root;
    w.frames(2);
    ASSERT_EQ(w.cues("knock"), 1);
    ASSERT_TRUE(Probe::clickCheck(*a.script));
    qf::Vec3 bowTarget = a.bowRotate->position();
    float angle = Probe::angle(*a.script);
    p.root->setPosition({-4, 3});
    // One second is less than the 2 s hold, so the same shot is still being drawn and the latched
    // point must still be -12, 0.
    w.run(1);
    a.script->prepare();  // a second aim in the same shot reuses the latched point
    EXPECT_FLOAT_EQ(Probe::clickPoint(*a.script).x, -12);
    EXPECT_FLOAT_EQ(Probe::clickPoint(*a.script).y, 0);
    EXPECT_FLOAT_EQ(Probe::angle(*a.script), angle);
    EXPECT_FLOAT_EQ(a.bowRotate->position().y, bowTarget.y);
}

TEST(EnemyScript, ShootsOnItsCadenceAndTheArrowGoesFiveSecondsAfterRelease) {
    World w("cadence");
    Archer a(w.e, 0);
    auto p = w.player({-15, 0});
    a.script->player = p.root;
    w.frames(1);
    ASSERT_EQ(w.cues("knock"), 1);
    qf::Ref<qf::Object> first = a.script->arr;
    ASSERT_TRUE(first);
    auto* shot = first->getComponent<game::enemyArrow>();
    // The two flags swap at the release: aaa is set while the arrow is held, shoot once it flies.
    EXPECT_TRUE(shot->aaa);
    EXPECT_FALSE(shot->shoot);
    int64_t knockFrame = w.firstCue("knock");

    w.run(2.05);
    EXPECT_EQ(w.cues("fire"), 1);
    // The cue frames are converted at 60 a second; the 0.02 s tolerance is a little more than one
    // frame.
    EXPECT_NEAR(double(w.firstCue("fire") - knockFrame) / 60, 2.0, 0.02);
    EXPECT_TRUE(shot->shoot);
    EXPECT_FALSE(shot->aaa);
    EXPECT_TRUE(a.script->getShoot());
    auto* rb = first->getComponent<qf::Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_LT(rb->velocity().x, 0) << "heads for the player on the left";
    EXPECT_EQ(w.infoLines("bye"), 1);

    // About 4.05 s after the first knock, just past the second one at 4 s, which also clears
    // getShoot.
    w.run(2);
    EXPECT_EQ(w.cues("knock"), 2) << "one arrow every two holds";
    EXPECT_FALSE(a.script->getShoot());
    // Released at 2 s, the arrow is due to go at 7 s: it is still there at 6.85 s and gone by 7.05
    // s.
    w.run(2.8);
    EXPECT_TRUE(first);
    w.run(0.2);
    EXPECT_FALSE(first) << "removed five seconds after its release, having hit nothing";
}

TEST(EnemyScript, WaitsForAPlayerThenTakesTheManagersOrTheFallback) {
    World w("noplayer", false);
    auto& hub = w.e.createObject("Manager");
    auto& manager = hub.addComponent<game::playerManeger>();
    manager.setEnabled(false);  // no spawning here: the test hands it a player
    Archer a(w.e, 0);
    w.frames(30);
    EXPECT_EQ(w.cues("knock"), 0);
    auto p = w.player({-8, 0});
    manager.ply = p.root;
    // Two frames are enough here: without a player the archer does not wait for the next whole
    // second, as it does for one out of range.
    w.frames(2);
    EXPECT_EQ(w.cues("knock"), 1);
    EXPECT_EQ(a.script->player.get(), p.root);

    World w2("fallback", false);
    Archer b(w2.e, 0);
    auto q = w2.player({6, 0});
    // There is no manager in this world, so player2 is what the script falls back on.
    b.script->player2 = q.root;
    w2.frames(2);
    EXPECT_EQ(b.script->player.get(), q.root);
    EXPECT_EQ(w2.cues("knock"), 1);
}

TEST(EnemyScript, AnIceHitHoldsTheArchersPoseButNotItsShots) {
    World w("iceArcher", false);
    Archer a(w.e, 0);
    auto p = w.player({-10, 0});
    a.script->player = p.root;
    auto& animator = a.root->addComponent<qf::Animator>();
    auto& ice = w.e.createObject("Ice", a.root);
    ice.setActive(false);
    // Neither health nor enemyMovement is wired here, so the freeze has to work with just an
    // animator and an overlay.
    auto& fx = a.root->addComponent<game::arrowEfect>();
    fx.animator = &animator;
    fx.ice = &ice;
    w.frames(1);
    fx.hit(1, nullptr, nullptr);
    EXPECT_FALSE(animator.enabled());
    EXPECT_TRUE(ice.activeSelf());
    // The knock of the first frame is followed by a release at 2 s and a second knock at 4 s, both
    // inside the five frozen seconds.
    w.run(4.1);
    EXPECT_EQ(w.cues("fire"), 1);
    EXPECT_EQ(w.cues("knock"), 2) << "frozen, it still draws and looses on its cadence";
    w.run(1);
    EXPECT_TRUE(animator.enabled());
    EXPECT_FALSE(ice.activeSelf());
}

TEST(EnemyArrow, ASecondReleaseLaunchesNothingMore) {
    World w("twice");
    Archer a(w.e, 0);
    auto p = w.player({-15, 0});
    a.script->player = p.root;
    w.frames(3);
    qf::Object* arrow = a.script->arr.get();
    ASSERT_NE(arrow, nullptr);
    auto* shot = arrow->getComponent<game::enemyArrow>();
    // Released by hand after three frames, long before the hold ends. The launch speed is force
    // times the size of drawLength, whose sign is dropped.
    shot->Shoot();
    qf::Vec2 v = arrow->getComponent<qf::Rigidbody>()->velocity();
    float speed = shot->force * std::fabs(shot->drawLength());
    EXPECT_NEAR(std::hypot(v.x, v.y), speed, 1e-3);
    shot->Shoot();
    // A second release must not add another body or change the velocity, or an arrow in flight
    // would be launched again.
    EXPECT_EQ(arrow->getComponents<qf::Rigidbody>().size(), 1u);
    EXPECT_EQ(arrow->getComponent<qf::Rigidbody>()->velocity().x, v.x);
    EXPECT_TRUE(arrow->getComponent<qf::CapsuleCollider>()->enabled());
}

TEST(EnemyArrow, HurtsThePlayerOnceAndNeverAShieldedOne) {
    World w("hurt", false);
    auto p = w.player({0, 0}, 100);
    auto& o = w.e.createObject("Arrow");
    auto& shot = o.addComponent<game::enemyArrow>();
    w.frames(1);
    auto& ground = w.e.createObject("Ground");
    // Neither the ground nor a player tagged invisible may use up the arrow's one hit. The later
    // contact still takes 35, and its repeat takes nothing.
    shot.onCollisionEnter(enemytest::contactWith(ground));
    EXPECT_FALSE(shot.hasHit());
    p.root->setTag("invisible");
    shot.onCollisionEnter(enemytest::contactWith(*p.root));
    EXPECT_FLOAT_EQ(p.hp->healthAmount, 100);
    p.root->setTag("Player");
    shot.onCollisionEnter(enemytest::contactWith(*p.root));
    shot.onCollisionEnter(enemytest::contactWith(*p.root));
    EXPECT_FLOAT_EQ(p.hp->healthAmount, 65);
    EXPECT_TRUE(shot.hasHit());
}

}  // namespace
