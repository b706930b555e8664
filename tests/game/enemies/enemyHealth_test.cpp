/*
 * Checks what happens when an archer's hit points run out: it breaks into loose pieces once, pays
 * coins and score, raises the kill counter and is removed after a delay. The tests set the value h
 * directly, or let enemyHealth follow a health component, and step a frame so that the change is
 * noticed. Handles of type qf::Ref are taken before a removal, because they turn false when their
 * object goes, while the rig's raw pointers would dangle.
 */
#include <gtest/gtest.h>

#include "game/enemies/enemyArrow.h"
#include "game/enemies/enemyHealth.h"
#include "game/enemies/enemyHealthBar.h"
#include "game/enemies/enemyScript.h"
#include "game/enemies/killEnemy.h"
#include "platform/Animator.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/UI.h"

#include "EnemyRig.h"

using enemytest::Archer;
using enemytest::World;

namespace {

// The scene's kill counter label.
game::killEnemy& counter(qf::EngineCore& e) {
    auto& label = e.createObject("KillCounter");
    auto& k = label.addComponent<game::killEnemy>();
    k.txt = &label.addComponent<qf::Text>();
    k.txt->text = "0";
    return k;
}

// The archer's bar.
qf::Slider& bar(qf::EngineCore& e, game::enemyHealth& eh) {
    auto& o = e.createObject("Bar");
    auto& s = o.addComponent<qf::Slider>();
    auto& b = o.addComponent<game::enemyHealthBar>();
    // Links the chain the tests rely on: enemyHealth reaches the bar component, and that reaches
    // the slider whose value is read.
    b.slider = &s;
    eh.heathbar = &b;
    return s;
}

TEST(KillSequence, BreaksTheArcherApartOnceAndPays) {
    World w("kill");
    w.floor();
    auto& kills = counter(w.e);
    auto p = w.player({-15, 0});
    Archer a(w.e, 0);
    a.script->player = p.root;
    qf::Slider& slider = bar(w.e, *a.eh);
    // Two arrows under listed bones and one under a bone the table does not know.
    auto& stuck1 = w.e.createObject("Stuck1", &a.bone("bone_13/bone_2"));
    auto& stuck2 = w.e.createObject("Stuck2", &a.bone("bone_13/bone_9"));
    auto& stuck3 = w.e.createObject("Stuck3", &a.bone("bone_13/Belt"));
    // Slots 0, 4 and 9 are filled and the ones between left alone, so the sequence has to cope
    // with gaps in the array.
    a.eh->arrows[0] = &stuck1;
    a.eh->arrows[4] = &stuck2;
    a.eh->arrows[9] = &stuck3;
    w.frames(2);
    EXPECT_FLOAT_EQ(slider.maxValue, 100);
    qf::Ref<qf::Object> drawn = a.script->arr;
    ASSERT_TRUE(drawn) << "the archer is holding a drawn arrow";

    a.eh->h = 40;
    w.frames(1);
    EXPECT_FLOAT_EQ(slider.value, 40);
    EXPECT_FALSE(a.eh->isDead());

    // The death is noticed on the next frame, not by the assignment, hence the single step before
    // the checks.
    a.eh->h = 0;  // exactly 0 kills
    w.frames(1);
    EXPECT_TRUE(a.eh->isDead());
    EXPECT_EQ(w.cues("dead"), 1);
    EXPECT_EQ(kills.killenemes, 1);
    EXPECT_EQ(kills.txt->text, "1");
    EXPECT_FLOAT_EQ(slider.value, 0);
    EXPECT_TRUE(a.loose->activeSelf());
    EXPECT_EQ(a.loose->getComponent<qf::Rigidbody>()->bodyType(), qf::BodyType::Dynamic);
    for (qf::Object* piece : a.pieces) EXPECT_TRUE(piece->getComponent<qf::SpriteRenderer>()->enabled());
    // The right hand is checked through rhandp in place of pieces[2]; the other five bodies are
    // the pieces themselves.
    for (qf::Object* piece : {a.pieces[0], a.pieces[1], a.rhandp, a.pieces[3], a.pieces[4], a.pieces[5]})
        EXPECT_EQ(piece->getComponent<qf::Rigidbody>()->bodyType(), qf::BodyType::Dynamic) << piece->name();
    // Stuck arrows move from a bone to the matching piece, here bone_2 to pieces[1] and bone_9 to
    // pieces[5]. An arrow under an unlisted bone stays where it is and the bone's name is logged.
    EXPECT_EQ(stuck1.parent(), a.pieces[1]);
    EXPECT_EQ(stuck2.parent(), a.pieces[5]);
    EXPECT_EQ(stuck3.parent()->name(), "Belt");
    EXPECT_EQ(w.infoLines("Belt"), 1);
    EXPECT_EQ(a.bow->parent(), nullptr);
    EXPECT_NE(a.bow->getComponent<qf::Rigidbody>(), nullptr);
    EXPECT_FALSE(a.root->getComponent<qf::SpriteRenderer>()->enabled());
    EXPECT_FALSE(a.script->live);
    EXPECT_FALSE(a.rig->activeSelf());
    EXPECT_EQ(a.root->getComponent<qf::Rigidbody>()->bodyType(), qf::BodyType::Static);
    // The drawn arrow's removal is checked a frame later than the kill itself.
    w.frames(1);
    EXPECT_FALSE(drawn) << "a drawn arrow that was never loosed goes with its archer";
    EXPECT_EQ(game::coin::Instance(*w.prefs).getcoin(), 3);
    EXPECT_EQ(w.prefs->getInt("coins", 0), 3);
    EXPECT_EQ(game::score::Instance().getScore(), 5);

    // Raised and lowered again: nothing runs twice, the bar still follows.
    a.eh->h = 30;
    w.frames(1);
    EXPECT_FLOAT_EQ(slider.value, 30);
    a.eh->h = -5;
    w.frames(1);
    EXPECT_FLOAT_EQ(slider.value, 30) << "a negative value leaves the bar alone";
    EXPECT_EQ(w.cues("dead"), 1);
    EXPECT_EQ(kills.killenemes, 1);
    EXPECT_EQ(game::coin::Instance(*w.prefs).getcoin(), 3);

    qf::Ref<qf::Object> archer = a.root, parent = a.wrapper, bow = a.bow;
    w.run(2.85);  // 2.9 s after the kill
    EXPECT_TRUE(archer);
    // Now about 3.05 s after the kill, past the three seconds for archer and wrapper; the bow is
    // gone by about 3.15 s.
    w.run(0.15);
    EXPECT_FALSE(archer);
    EXPECT_FALSE(parent);
    EXPECT_TRUE(bow) << "the bow lies a little longer";
    w.run(0.1);
    EXPECT_FALSE(bow);
    EXPECT_EQ(w.cues("fire"), 0) << "the dead archer never looses its removed arrow";
}

TEST(KillSequence, PaysWithoutAKillCounterAndLetsAFlyingArrowGoOn) {
    World w("nocounter");
    auto p = w.player({-15, 0});
    Archer a(w.e, 0, 0.5f);
    a.script->player = p.root;
    // With a hold of 0.5 s the arrow is already loosed at 0.6 s. Its shoot flag is what sets it
    // apart from the drawn arrow that is removed with its archer.
    w.run(0.6);  // drawn and loosed
    qf::Ref<qf::Object> flying = a.script->arr;
    ASSERT_TRUE(flying);
    ASSERT_TRUE(flying->getComponent<game::enemyArrow>()->shoot);
    a.eh->h = -1;
    w.frames(2);
    EXPECT_TRUE(a.eh->isDead());
    EXPECT_TRUE(flying);
    EXPECT_EQ(game::coin::Instance(*w.prefs).getcoin(), 3);
    EXPECT_EQ(game::score::Instance().getScore(), 5);
}

TEST(KillSequence, FollowsTheArchersHitPointsAndRunsWhenTheyRunOut) {
    World w("follow");
    auto p = w.player({-15, 0});
    Archer a(w.e, 0);
    a.script->player = p.root;
    auto& hp = a.root->addComponent<game::health>();
    hp.maxHealthAmount = 120;
    hp.addcoin = 0;
    qf::Slider& slider = bar(w.e, *a.eh);
    w.frames(1);
    // With a health component present, h and the bar's maximum take its 120 instead of the 100
    // seen without one.
    EXPECT_FLOAT_EQ(a.eh->h, 120);
    EXPECT_FLOAT_EQ(slider.maxValue, 120);
    hp.reduceHealth(60);
    w.frames(1);
    EXPECT_FLOAT_EQ(slider.value, 60);
    hp.reduceHealth(60);
    w.frames(1);
    EXPECT_TRUE(a.eh->isDead());
    EXPECT_EQ(w.cues("dead"), 1);
    EXPECT_EQ(w.cues("die"), 1);
    // Health removes the archer after 2 s, before the kill sequence's own 3 s: the later removal finds
    // nothing and nothing complains.
    qf::Ref<qf::Object> archer = a.root, parent = a.wrapper;
    w.run(2.1);
    EXPECT_FALSE(archer);
    EXPECT_TRUE(parent);
    w.run(1);
    EXPECT_FALSE(parent);
}

TEST(KillEnemy, CountsFromZeroAndShowsTheCount) {
    World w("counter", false);
    auto& k = counter(w.e);
    k.killenemes = 7;  // a value from the template does not carry into the scene
    w.frames(1);
    EXPECT_EQ(k.killenemes, 0);
    // PlayAnimation moves the count and leaves the label; increseKills then writes the label, so
    // two calls show as 2.
    k.PlayAnimation();
    k.PlayAnimation();
    EXPECT_EQ(k.txt->text, "0") << "the label changes only when asked";
    k.increseKills();
    EXPECT_EQ(k.txt->text, "2");
}

}  // namespace
