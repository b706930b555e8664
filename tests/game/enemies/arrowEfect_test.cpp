/*
 * Applies status hits to an enemy by calling arrowEfect directly, then runs simulated time and
 * reads the enemy's hit points, animator, ice overlay and markers. A test wires a Walker, adds
 * detached fire or poison effects where it needs them, and passes hit a type number: 1 freezes, 2
 * and 6 burn, 3 poisons, and the other numbers tried just make a sound. Most checks sit shortly
 * before and after a tick or a thaw, so small changes to those delays break them.
 */
#include <gtest/gtest.h>

#include "game/archery/arrow.h"
#include "game/enemies/arrowEfect.h"
#include "game/enemies/enemyMovement.h"
#include "platform/Animator.h"
#include "platform/Particles.h"
#include "platform/Physics.h"

#include "EnemyRig.h"

using enemytest::World;

namespace {

// A walking enemy with hit points, status effects, an ice overlay and an animator.
struct Walker {
    qf::Object* root = nullptr;
    qf::Object* ice = nullptr;
    game::health* hp = nullptr;
    game::enemyMovement* legs = nullptr;
    game::arrowEfect* fx = nullptr;
    qf::Animator* animator = nullptr;

    // The engine holds the objects; these pointers are borrowed and go stale when an object is
    // destroyed. The ice overlay starts inactive so that a test can see the freeze switch it on.
    Walker(qf::EngineCore& e, float x, float hitPoints = 1000) {
        root = &e.createObject("Walker");
        root->setTag("enemy");
        root->setPosition({x, 0});
        animator = &root->addComponent<qf::Animator>();
        hp = &root->addComponent<game::health>();
        hp->maxHealthAmount = hitPoints;
        hp->addcoin = 0;
        legs = &root->addComponent<game::enemyMovement>();
        ice = &e.createObject("Ice", root);
        ice->setActive(false);
        fx = &root->addComponent<game::arrowEfect>();
        fx->health = hp;
        fx->enemyMovement = legs;
        fx->animator = animator;
        fx->ice = ice;
    }
};

// An arrow's fire or poison effect, a child of the arrow as on the template.
qf::ParticleSystem& effect(qf::EngineCore& e, const char* name) {
    // A new arrow per call, so fire and poison start under different parents. The effect begins
    // inactive, which lets a test see hit both move it and activate it.
    auto& arrow = e.createObject("Arrow");
    auto& o = e.createObject(name, &arrow);
    o.setActive(false);
    return o.addComponent<qf::ParticleSystem>();
}

struct Burn {
    int index;
    const char* cue;
    // Divided by the ticks, 52 gives 2 hit points a tick for fire and 130 gives 5 for poison.
    float total;  // 26 ticks
};

class Burning : public ::testing::TestWithParam<Burn> {};

TEST_P(Burning, TwentySixTicksOverFiveSeconds) {
    const Burn& b = GetParam();
    World w("burn", false);
    Walker en(w.e, 0);
    auto& fire = effect(w.e, "Fire");
    auto& poison = effect(w.e, "Poison");
    w.frames(1);
    en.fx->hit(b.index, &fire, &poison);
    EXPECT_EQ(w.cues(b.cue), 1);
    qf::ParticleSystem& taken = b.index == 3 ? poison : fire;
    EXPECT_EQ(taken.object().parent(), en.root) << "the effect moves onto the enemy";
    EXPECT_TRUE(taken.object().activeSelf());
    EXPECT_TRUE(taken.isPlaying());
    // Ticks come 0.2 s apart and the first waits one interval, so the 26th falls at 5.2 s. At 5.1
    // s 25 have landed, which for fire leaves 1000 - 52 + 2 = 950.
    w.run(5.1);
    EXPECT_FLOAT_EQ(en.hp->healthAmount, 1000 - b.total + b.total / 26) << "the last tick is still to come";
    w.run(0.2);
    EXPECT_FLOAT_EQ(en.hp->healthAmount, 1000 - b.total);
    w.run(2);
    EXPECT_FLOAT_EQ(en.hp->healthAmount, 1000 - b.total);
}

INSTANTIATE_TEST_SUITE_P(Table, Burning,
                         ::testing::Values(Burn{2, "fire", 52}, Burn{6, "fire", 52}, Burn{3, "poison", 130}));

TEST(ArrowEfect, FireThenPoisonBothBurnAtFive) {
    World w("firepoison", false);
    Walker en(w.e, 0);
    auto& fire = effect(w.e, "Fire");
    auto& poison = effect(w.e, "Poison");
    w.frames(1);
    en.fx->hit(2, &fire, &poison);
    w.run(0.9);  // four fire ticks of 2
    EXPECT_FLOAT_EQ(en.hp->healthAmount, 992);
    en.fx->hit(3, &fire, &poison);
    // Both running effects read this one field, so the poison's 5 replaces the fire's 2 for the
    // fire's remaining ticks too. The end value is 992 - 110 - 130 = 752.
    EXPECT_FLOAT_EQ(en.fx->damage, 5);
    w.run(8);
    // The fire's other 22 ticks and the poison's 26, all at 5.
    EXPECT_FLOAT_EQ(en.hp->healthAmount, 992 - 22 * 5 - 26 * 5);
}

TEST(ArrowEfect, ASecondIceHitDoesNotExtendTheFreeze) {
    World w("ice", false);
    Walker en(w.e, 0);
    w.frames(1);
    en.fx->hit(1, nullptr, nullptr);
    EXPECT_EQ(w.cues("ice"), 1);
    EXPECT_TRUE(en.legs->froze);
    EXPECT_FALSE(en.animator->enabled());
    EXPECT_TRUE(en.ice->activeSelf());
    // The second hit lands at 2 s. Had it restarted the five seconds, the thaw would come at 7 s;
    // the check at 5.1 s rules that out.
    w.run(2);
    en.fx->hit(1, nullptr, nullptr);
    w.run(2.9);
    EXPECT_TRUE(en.legs->froze);
    w.run(0.2);  // five seconds after the first hit
    EXPECT_FALSE(en.legs->froze);
    EXPECT_TRUE(en.animator->enabled());
    EXPECT_FALSE(en.ice->activeSelf());
}

TEST(ArrowEfect, AFrozenEnemyThatDiesThawsAtTheNextWholeSecond) {
    World w("icedeath", false);
    Walker en(w.e, 0, 100);
    w.frames(1);
    en.fx->hit(1, nullptr, nullptr);
    w.run(2.5);
    // Dying at 2.5 s does not thaw at once: the enemy is still frozen at 2.9 s and free at 3.1 s,
    // well before the usual five seconds.
    en.hp->reduceHealth(500);
    w.run(0.4);
    EXPECT_TRUE(en.legs->froze);
    w.run(0.2);
    EXPECT_FALSE(en.legs->froze);
    EXPECT_TRUE(en.animator->enabled()) << "so the death animation plays";
}

TEST(ArrowEfect, AFlameLeftBehindWhenTheEffectEnds) {
    World w("leftbehind", false);
    Walker en(w.e, 0);
    auto& fire = effect(w.e, "Fire");
    w.frames(1);
    en.fx->hit(2, &fire, nullptr);
    en.fx->hit(1, nullptr, nullptr);
    w.run(1);
    // Moved while the flame is its child, so an x of 4 after the detach shows that the flame kept
    // its world position.
    en.root->setPosition({4, 0});
    w.run(4.1);  // thawed
    EXPECT_EQ(fire.object().parent(), nullptr);
    EXPECT_FLOAT_EQ(fire.object().position().x, 4);
    float before = en.hp->healthAmount;
    // The burn's 26th tick is due at about 5.2 s, inside this half second, and must still hurt the
    // enemy although the flame has been detached.
    w.run(0.5);
    EXPECT_LT(en.hp->healthAmount, before) << "still burning after the thaw";
}

TEST(ArrowEfect, OtherTypesOnlySoundAHit) {
    World w("plain", false);
    Walker en(w.e, 0);
    w.frames(1);
    for (int type : {0, 4, 5, 9, -1}) en.fx->hit(type, nullptr, nullptr);
    EXPECT_EQ(w.cues("hit"), 5);
    EXPECT_FALSE(en.legs->froze);
    w.run(1);
    EXPECT_FLOAT_EQ(en.hp->healthAmount, 1000);
}

TEST(PlayerArrow, AnEnemyHitDamagesTurnsAndHandsOverTheEffect) {
    World w("playerarrow", false);
    Walker en(w.e, 0);
    en.legs->speedUpspeed = 3;
    auto& o = w.e.createObject("PlayerArrow");
    o.setPosition({1, 1});  // came from the right of an enemy facing left
    auto& shot = o.addComponent<game::arrow>();
    shot.index = 1;
    w.frames(1);
    // Calls the handler directly, without waiting for a physics contact. The hit costs 60 of 1000,
    // sets speed to speedUpspeed and passes index 1 on as a freeze.
    shot.onCollisionEnter(enemytest::contactWith(*en.root));
    EXPECT_FLOAT_EQ(en.hp->healthAmount, 940);
    EXPECT_FALSE(en.legs->faceleft) << "turned to the arrow";
    EXPECT_FLOAT_EQ(en.legs->speed, 3);
    EXPECT_TRUE(en.legs->froze);
    EXPECT_EQ(w.cues("ice"), 1);
}

}  // namespace

#include "engine/sdl/HitEffects.h"
#include "engine/sdl/Renderer.h"

namespace {

// While a burn, a poisoning or a freeze runs, its marker shows over the enemy; it goes when the effect
// ends (the burn's last tick, the freeze's setNormal) or the enemy dies.
TEST(ArrowEfect, AMarkerShowsWhileEachEffectRuns) {
    struct Case {
        int index;
        qf::StatusMark mark;
        // Burn and poison are bracketed around their last tick at 5.2 s, the freeze around its
        // thaw at 5 s.
        double still, gone;  // seconds after the hit
    } cases[] = {
        {2, qf::StatusMark::Burning, 5.0, 5.4},
        {3, qf::StatusMark::Poisoned, 5.0, 5.4},
        {1, qf::StatusMark::Frozen, 4.5, 5.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        World w("marks", false);
        // HitEffects takes the renderer by reference, so the renderer has to be added first.
        auto& render = static_cast<qf::RenderSystem&>(w.e.addSystem(std::make_unique<qf::RenderSystem>(w.e)));
        auto& marks =
            static_cast<qf::HitEffects&>(w.e.addSystem(std::make_unique<qf::HitEffects>(w.e, render)));
        Walker en(w.e, 0);
        auto& fire = effect(w.e, "Fire");
        auto& poison = effect(w.e, "Poison");
        w.frames(1);
        en.fx->hit(0, &fire, &poison);
        EXPECT_EQ(marks.marks(), 0u) << "a plain arrow leaves no mark";
        en.fx->hit(c.index, &fire, &poison);
        w.frames(1);
        EXPECT_TRUE(marks.showing(*en.root, c.mark));
        EXPECT_EQ(marks.marks(), 1u);
        w.run(c.still);
        EXPECT_TRUE(marks.showing(*en.root, c.mark));
        w.run(c.gone - c.still);
        EXPECT_FALSE(marks.showing(*en.root, c.mark));
    }
    // A death ends a burn's mark though its ticks go on.
    World w("marks_death", false);
    auto& render = static_cast<qf::RenderSystem&>(w.e.addSystem(std::make_unique<qf::RenderSystem>(w.e)));
    auto& marks = static_cast<qf::HitEffects&>(w.e.addSystem(std::make_unique<qf::HitEffects>(w.e, render)));
    Walker en(w.e, 0, 20);
    auto& fire = effect(w.e, "Fire");
    w.frames(1);
    en.fx->hit(2, &fire, nullptr);
    // Two ticks of 2 leave 16 of the 20 hit points, so it is the blow of 100 that kills, not the
    // burn.
    w.run(0.5);
    EXPECT_TRUE(marks.showing(*en.root, qf::StatusMark::Burning));
    en.hp->reduceHealth(100);
    w.run(0.3);
    EXPECT_FALSE(marks.showing(*en.root, qf::StatusMark::Burning));
}

}  // namespace
