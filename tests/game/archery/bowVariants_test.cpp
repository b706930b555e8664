// The other bows: which finger each one takes, and how much slower than the player's bow they loose.
#include <gtest/gtest.h>

#include "ArcheryRig.h"
#include "game/archery/bowsriptStatic.h"
#include "game/archery/moveShow.h"
#include "game/archery/player2.h"
#include "game/archery/showScirpt.h"

namespace game {
struct variantProbe {
    template <class B>
    static bool clickCheck(const B& b) {
        return b.clickCheck;
    }
    template <class B>
    static float length(const B& b) {
        return b.length;
    }
    template <class B>
    static qf::Object* arr(const B& b) {
        return b.arr.get();
    }
};
}  // namespace game

using namespace archerytest;
using game::variantProbe;

namespace {

// Puts bow B on the rig's archer in place of the player's bow, on the same rig.
template <class B>
B& swapBow(Rig& rig) {
    rig.bs->setEnabled(false);
    auto& v = rig.player->addComponent<B>();
    v.player = rig.bs->player;
    v.handStart = rig.bs->handStart;
    v.handEnd = rig.bs->handEnd;
    v.rightHand = rig.bs->rightHand;
    v.pullover = rig.bs->pullover;
    v.bowRotate = rig.bs->bowRotate;
    v.bowString = rig.bs->bowString;
    v.arrow = rig.bs->arrow;
    v.point = rig.bs->point;
    v.numberOfPoints = 5;
    rig.e.frame(Rig::kStep);
    return v;
}

TEST(Player2, EachArcherTakesOnlyTheFingersOnItsHalf) {
    struct Case {
        bool left;
        float x;
        bool draws;
    } cases[] = {
        {true, 300, true},   {true, 959, true},  {true, 960, false},  {true, 961, false},
        {false, 960, false}, {false, 961, true}, {false, 1700, true}, {false, 300, false},
    };
    for (const Case& c : cases) {
        Rig rig("player2_half");
        auto& p2 = swapBow<game::player2>(rig);
        p2.left = c.left;
        // A drag that stays on the same raw x: up and down only.
        rig.frame({began(1, c.x, 600)});
        rig.frame({moved(1, c.x, 590)});
        rig.frame({moved(1, c.x, 560)});
        EXPECT_EQ(variantProbe::clickCheck(p2), c.draws) << "left " << c.left << " x " << c.x;
    }
}

TEST(Player2, TheLeftArcherTurnsToFaceRight) {
    Rig rig("player2_face");
    rig.mv->faceleft = true;
    rig.bs->setEnabled(false);
    auto& p2 = rig.player->addComponent<game::player2>();
    p2.movement = rig.mv;
    p2.left = true;
    rig.e.frame(Rig::kStep);
    EXPECT_FALSE(rig.mv->faceleft);
}

TEST(BowStatic, OnlyTheFirstFingerOfTheListAims) {
    Rig rig("static_second");
    auto& st = swapBow<game::bowsriptStatic>(rig);
    // The first finger rests; the second drags as a draw would.
    rig.frame({began(1, 200, 200), began(2, 1000, 600)});
    rig.frame({still(1, 200, 200), moved(2, 990, 600)});
    rig.frame({still(1, 200, 200), moved(2, 900, 600)});
    EXPECT_FALSE(variantProbe::clickCheck(st));
    EXPECT_EQ(variantProbe::arr(st), nullptr);
    // The first finger anywhere on the screen draws, the joystick corner included.
    rig.frame({moved(1, 190, 200)});
    EXPECT_TRUE(variantProbe::clickCheck(st));
}

TEST(BowStatic, LoosesAtTheHandToFrontDistanceLessHalfAUnit) {
    Rig rig("static_launch");
    auto& st = swapBow<game::bowsriptStatic>(rig);
    rig.drag(-1.5f, 0);
    game::arrow* a = rig.nocked();
    ASSERT_EQ(a, nullptr);  // the player's bow is off: the nocked arrow is the standing bow's
    qf::Object* held = variantProbe::arr(st);
    ASSERT_NE(held, nullptr);
    float reach = qf::distance(rig.rightHand->position(), rig.pullover->position());
    rig.frame({moved(1, 1000 + 1 - 150, 600)});
    EXPECT_NEAR(variantProbe::length(st), reach - 0.5f, 1e-4f);
    rig.releaseAt(-1.5f, 0);
    rig.frame();
    auto* flying = held->getComponent<game::arrow>();
    ASSERT_TRUE(flying->shoot);
    EXPECT_NEAR(flying->length, reach - 0.5f, 1e-4f);
}

TEST(ShowBow, AStillFingerDrawsAtOnceButNeverFromTheBottomLeftCorner) {
    struct Case {
        const char* name;
        float x, y;
        bool draws;
    } cases[] = {
        {"middle", 1000, 600, true},
        {"left_edge_high", 100, 500, true},
        {"right_bottom", 1700, 100, true},
        {"bottom_left_corner", 200, 200, false},
    };
    for (const Case& c : cases) {
        Rig rig(std::string("show_") + c.name);
        auto& sh = swapBow<game::showScirpt>(rig);
        rig.frame({began(1, c.x, c.y)});
        rig.frame({still(1, c.x, c.y)});
        // Moving out of the corner later changes nothing: the began point decides.
        rig.frame({moved(1, 1000, 700)});
        EXPECT_EQ(variantProbe::clickCheck(sh), c.draws) << c.name;
        EXPECT_EQ(variantProbe::arr(sh) != nullptr, c.draws) << c.name;
    }
}

TEST(ShowBow, FollowsItsFingerWhenALowerOneLifts) {
    Rig rig("show_identity");
    auto& sh = swapBow<game::showScirpt>(rig);
    rig.frame({began(1, 200, 200), began(2, 1000, 600)});
    rig.frame({still(1, 200, 200), still(2, 1000, 600)});
    ASSERT_TRUE(variantProbe::clickCheck(sh));
    qf::Object* held = variantProbe::arr(sh);
    ASSERT_NE(held, nullptr);
    // Finger 1 goes; finger 2 is now first in the list and still drawing.
    rig.frame({still(2, 1000, 600)});
    EXPECT_TRUE(variantProbe::clickCheck(sh));
    rig.frame({ended(2, 900, 600)});
    EXPECT_FALSE(variantProbe::clickCheck(sh));
    EXPECT_FALSE(held->getComponent<game::arrow>()->aaa);
}

TEST(MoveShow, TurnsToTheStickButNeverMoves) {
    Rig rig("moveshow");
    auto& ms = rig.player->addComponent<game::moveShow>();
    qf::Vec3 at = rig.player->position();
    ms.move = 1;  // no joystick: the frame tick reads 0, the step still sees the last value
    ms.fixedUpdate();
    EXPECT_FALSE(ms.getFaceLeft());
    EXPECT_LT(rig.player->localScale().x, 0);
    ms.move = -1;
    ms.fixedUpdate();
    EXPECT_TRUE(ms.getFaceLeft());
    EXPECT_EQ(rig.player->position(), at);
}

}  // namespace
