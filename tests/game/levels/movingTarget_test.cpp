// The practice targets: they glide to and fro between their points, and score each arrow that strikes them
// into the round, more at the centre; the round's clock stops at a pause and at its end.
#include <gtest/gtest.h>

#include "LevelWorld.h"
#include "game/archery/arrow.h"
#include "game/flow/mainMenu.h"
#include "game/flow/targetRange.h"
#include "game/levels/movingTarget.h"

namespace {

using leveltest::LevelWorld;

struct Range : LevelWorld {
    game::targetRange* range = nullptr;
    game::movingTarget* target = nullptr;
    Range() {
        e.physics().setGravity({0, 0});
        range = &e.createObject("Round").addComponent<game::targetRange>();
        auto& t = e.createObject("Target");
        t.addComponent<qf::CircleCollider>().radius = 0.44f;
        target = &t.addComponent<game::movingTarget>();
        target->range = range;
    }
    // An arrow already loosed towards +x from (x, y) at 20 units a second.
    void loose(float x, float y) {
        auto& o = e.createObject("Arrow");
        o.setPosition({x, y, 0});
        auto& c = o.addComponent<qf::CapsuleCollider>();
        c.horizontal = true;
        c.size = {0.7f, 0.1f};
        c.offset = {-0.62f, 0};
        auto& a = o.addComponent<game::arrow>();
        a.length = 0.5f;
        a.ang = 180;
    }
};

TEST(MovingTarget, GlidesToAndFroBetweenItsPoints) {
    Range r;
    r.target->pointA = &r.point("A", {0, 1, 0});
    r.target->pointB = &r.point("B", {4, 1, 0});
    r.target->speed = 2;
    struct Case {
        double at;
        float x;
    } cases[] = {{0, 0}, {1, 2}, {2, 4}, {3, 2}, {4, 0}, {5, 2}};
    r.frames(1);  // it starts at its phase's place
    double now = 0;
    for (const Case& c : cases) {
        r.seconds(c.at - now);
        now = c.at;
        EXPECT_NEAR(r.target->position().x, c.x, 0.05) << "after " << c.at << " s";
        EXPECT_FLOAT_EQ(r.target->position().y, 1);
    }
}

TEST(MovingTarget, EachArrowScoresOnceAndTheCentreScoresMore) {
    Range r;
    r.frames(1);
    r.loose(-3, 0);  // dead centre
    r.seconds(0.5);
    EXPECT_EQ(r.range->score, 10);
    r.loose(-3, 0.32f);  // the outer rings
    r.seconds(0.5);
    EXPECT_EQ(r.range->score, 15);
    EXPECT_EQ(r.e.findObjectOfType<game::arrow>(), nullptr) << "arrows stop at the target";

    // Judged by the line of flight: a rim point on a line through the centre is the bullseye.
    EXPECT_EQ(r.target->scoreAt({-0.31f, -0.31f}, {1, 1}), 10);
    EXPECT_EQ(r.target->scoreAt({-0.31f, -0.31f}, {1, 0}), 5);
    EXPECT_EQ(r.target->scoreAt({0.1f, 0.1f}, {}), 10);
}

TEST(TargetRange, TheClockHoldsAtAPauseAndTheEndStopsScoring) {
    Range r;
    r.range->roundTime = 2;
    auto& menu = r.e.createObject("Flow").addComponent<game::mainMenu>();
    r.range->menu = &menu;
    r.seconds(1);
    menu.isPause = true;
    r.seconds(5);
    EXPECT_NEAR(r.range->timeLeft, 1, 0.05);
    EXPECT_FALSE(r.range->over);
    menu.isPause = false;
    r.range->addScore(5);
    r.seconds(1.1);
    EXPECT_TRUE(r.range->over);
    r.range->addScore(5);
    EXPECT_EQ(r.range->score, 5);
}

}  // namespace
