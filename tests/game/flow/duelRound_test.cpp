// The duel's rules: the first fall decides the round (both in one frame is a draw), both bows stop at once
// and the panel comes a moment later; each archer's body goes on its own layer before it joins the world.
#include <gtest/gtest.h>

#include "engine/core/EngineCore.h"
#include "game/archery/player2.h"
#include "game/audio/audioManage.h"
#include "game/flow/duelArcher.h"
#include "game/flow/duelRound.h"
#include "game/player/health.h"
#include "platform/Physics.h"

namespace {

// A round built in code, with index 0 for the left archer and 1 for the right. Both have 120
// health, so one strike of 120 is a fall. The pointers refer to objects made in `e`, so use them
// only while the fixture lives.
struct Duel {
    qf::EngineCore e;
    game::duelArcher* archers[2] = {};
    game::duelRound* round = nullptr;
    qf::Object* panel = nullptr;

    Duel() {
        game::audioManage::resetForTests();
        for (int i = 0; i < 2; ++i) {
            auto& o = e.createObject(i == 0 ? "Left" : "Right");
            auto& h = o.addComponent<game::health>();
            h.maxHealthAmount = 120;
            auto& bow = o.addComponent<game::player2>();
            bow.left = i == 0;
            auto& a = o.addComponent<game::duelArcher>();
            a.health = &h;
            a.bow = &bow;
            archers[i] = &a;
        }
        panel = &e.createObject("Panel");
        panel->setActive(false);
        round = &e.createObject("Round").addComponent<game::duelRound>();
        round->leftArcher = archers[0];
        round->rightArcher = archers[1];
        round->panel = panel;
        round->delay = 1;
        // The archers, panel and delay are all set before this first frame, so the round does not
        // run half wired.
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(1.0 / 60);
    }
    void strike(int i) { archers[i]->health->reduceHealth(120); }
};

TEST(DuelRound, TheFirstFallDecidesTheRound) {
    struct Case {
        const char* name;
        bool leftFalls, rightFalls;
        int winner;
    } cases[] = {
        {"red falls", false, true, game::duelRound::left},
        {"blue falls", true, false, game::duelRound::right},
        {"both in one frame", true, true, game::duelRound::both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Duel d;
        d.frames(30);
        EXPECT_FALSE(d.round->over);
        if (c.leftFalls) d.strike(0);
        if (c.rightFalls) d.strike(1);
        // Both strikes land before this one frame, so in the third case the round meets the two
        // falls together. A frame between them would let the first fall decide.
        d.frames(1);
        EXPECT_TRUE(d.round->over);
        EXPECT_EQ(d.round->winner, c.winner);
        EXPECT_TRUE(d.archers[0]->bow->deed && d.archers[1]->bow->deed) << "both bows stop at the fall";
        EXPECT_FALSE(d.panel->activeSelf()) << "the fall is watched first";
        // The delay is 1 second, which is 60 frames of 1/60; the extra frame allows for rounding
        // in the summed time.
        d.frames(61);
        EXPECT_TRUE(d.panel->activeSelf());
        // A later fall changes nothing.
        d.strike(0);
        d.strike(1);
        d.frames(1);
        // In "red falls" the blue archer has now fallen too, and the winner must still read left,
        // not both.
        EXPECT_EQ(d.round->winner, c.winner);
    }
}

TEST(DuelArcher, PutsEveryColliderOfItsBodyOnItsLayer) {
    qf::EngineCore e;
    auto& archer = e.createObject("Archer");
    // The archer stays inactive while it is put together. The layer name is set after addComponent
    // returns, so activation has to come last for the component to find "Rival" and the two
    // colliders.
    archer.setActive(false);
    auto& lower = e.createObject("LowerBody", &archer).addComponent<qf::CapsuleCollider>();
    auto& feet = e.createObject("Feet", &archer).addComponent<qf::BoxCollider>();
    archer.addComponent<game::duelArcher>().layer = "Rival";
    archer.setActive(true);
    EXPECT_EQ(lower.layer, "Rival");
    EXPECT_EQ(feet.layer, "Rival");
}

}  // namespace
