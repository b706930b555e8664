/*
 * Feeds the player's bow lists of touches, one list a frame, and checks which finger it follows,
 * how the draw is measured and what becomes of the arrow. A draw goes through fixed stages: a
 * touch begins, its first movement latches the starting point and nocks an arrow, further movement
 * sets length and angle, and lifting the finger looses. Inner state is read through
 * bowScriptProbe. Later tests reuse these stages for the preview dots, the arrow stock, the
 * charging of equipped types and the archer's death.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ArcheryRig.h"
#include "engine/sdl/UiSystem.h"
#include "game/player/playerManeger.h"
#include "game/progress/colletion.h"
#include "platform/UI.h"

using namespace archerytest;
using game::bowScriptProbe;
using qf::Vec2;

namespace {

// Nocked means the arrow still has aaa set; Loosed means it exists but aaa has been cleared.
enum class Shot { None, Nocked, Loosed };

struct SelectionCase {
    const char* name;
    // Each inner list is the complete set of touches for one frame, in the order the bow sees
    // them.
    std::vector<std::vector<qf::Touch>> frames;
    bool latched;
    float clickX;  // the latched point's world x; NaN: not checked
    Shot shot;
};

// NaN equals nothing, itself included, so the test must ask isnan before comparing.
constexpr float kAny = std::numeric_limits<float>::quiet_NaN();
// Pixel column 960 is world x 0; this holds while the camera has not moved.
float worldX(float px) {
    return (px - 960) / kPixelsPerUnit;
}

class FingerSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(FingerSelection, PicksTheAimingFinger) {
    const SelectionCase& c = GetParam();
    Rig rig(std::string("select_") + c.name);
    for (auto& f : c.frames) rig.frame(f);
    EXPECT_EQ(bowScriptProbe::clickCheck(*rig.bs), c.latched);
    if (!std::isnan(c.clickX)) {
        EXPECT_NEAR(bowScriptProbe::clickPoint(*rig.bs).x, c.clickX, 1e-4f);
    }
    // The rig goes on returning the arrow after its release, which is how Loosed can be told from
    // None.
    game::arrow* a = rig.nocked();
    Shot shot = !a ? Shot::None : a->aaa ? Shot::Nocked : Shot::Loosed;
    EXPECT_EQ(int(shot), int(c.shot));
}

// Touches in the two bottom corners are ignored by where they are now, not by where they began:
// one that slides from (200, 200) to (600, 200) is taken, and a drawing finger that slides to
// (300, 200) drops out of sight. The latch is set where the first movement ends, so a touch
// beginning at 1000 and moving to 990 latches at 990. A finger that never moves neither latches
// nor nocks.
INSTANTIATE_TEST_SUITE_P(
    Table, FingerSelection,
    ::testing::Values(
        SelectionCase{"joystick_corner",
                      {{began(1, 200, 200)}, {moved(1, 260, 230)}, {moved(1, 300, 250)}},
                      false,
                      kAny,
                      Shot::None},
        SelectionCase{"button_corner",
                      {{began(1, 1700, 150)}, {moved(1, 1650, 160)}, {moved(1, 1600, 180)}},
                      false,
                      kAny,
                      Shot::None},
        SelectionCase{"above_the_corner",
                      {{began(1, 200, 600)}, {moved(1, 190, 600)}},
                      true,
                      worldX(190),
                      Shot::Nocked},
        SelectionCase{
            "held_still_draws_nothing",
            {{began(1, 1000, 600)}, {still(1, 1000, 600)}, {still(1, 1000, 600)}, {ended(1, 1000, 600)}},
            false,
            kAny,
            Shot::None},
        SelectionCase{"latch_at_first_movement",
                      {{began(1, 1000, 600)}, {still(1, 1000, 600)}, {moved(1, 990, 600)}},
                      true,
                      worldX(990),
                      Shot::Nocked},
        SelectionCase{"joystick_held_new_finger_draws",
                      {{began(1, 200, 200)},
                       {still(1, 200, 200), began(2, 1000, 600)},
                       {moved(1, 220, 210), moved(2, 990, 600)}},
                      true,
                      worldX(990),
                      Shot::Nocked},
        SelectionCase{"joystick_sliding_into_area_is_taken",
                      {{began(1, 200, 200)}, {moved(1, 600, 200)}},
                      true,
                      worldX(600),
                      Shot::Nocked},
        SelectionCase{
            "release_looses",
            {{began(1, 1000, 600)}, {moved(1, 990, 600)}, {moved(1, 700, 600)}, {ended(1, 700, 600)}},
            false,
            kAny,
            Shot::Loosed},
        // Fingers already down after a release wait until some touch begins, even in a corner.
        SelectionCase{"after_release_old_fingers_wait",
                      {{began(1, 1000, 600), began(2, 1100, 700)},
                       {moved(1, 990, 600), still(2, 1100, 700)},
                       {ended(1, 990, 600), moved(2, 1080, 700)},
                       {moved(2, 1060, 700)}},
                      false,
                      kAny,
                      Shot::Loosed},
        SelectionCase{"corner_touch_rearms",
                      {{began(1, 1000, 600), began(2, 1100, 700)},
                       {moved(1, 990, 600), still(2, 1100, 700)},
                       {ended(1, 990, 600), moved(2, 1080, 700)},
                       {moved(2, 1060, 700), began(3, 200, 200)},
                       {moved(2, 1020, 700), still(3, 200, 200)}},
                      true,
                      worldX(1020),
                      Shot::Nocked},
        // The drawing finger slides into a corner: no longer seen, so lifting it there looses nothing.
        SelectionCase{
            "lifted_in_corner_keeps_the_arrow",
            {{began(1, 1000, 600)}, {moved(1, 990, 600)}, {moved(1, 300, 200)}, {ended(1, 300, 200)}},
            true,
            worldX(990),
            Shot::Nocked}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FingerSelection, TouchBeginningInTheAreaClosesTheFramesSelection) {
    Rig rig("select_closes");
    rig.frame({began(1, 1000, 600)});
    rig.frame({moved(1, 990, 600)});
    ASSERT_TRUE(bowScriptProbe::clickCheck(*rig.bs));
    // A new finger, first in the list, begins in the area: the drawing finger is not examined this frame.
    rig.frame({began(2, 1200, 700), moved(1, 700, 600)});
    // Had finger 1 been read, the position would be that of pixel 700 and the draw would no longer
    // be 0.
    EXPECT_FLOAT_EQ(bowScriptProbe::posX(*rig.bs), worldX(990));
    EXPECT_FLOAT_EQ(bowScriptProbe::lengthX(*rig.bs), 0);
    // The next frame the first finger in the area is the aiming one.
    rig.frame({still(2, 1200, 700), moved(1, 700, 600)});
    // The aiming finger is picked anew by list order, not remembered by its id, so finger 2 takes
    // over although finger 1 set the latch.
    EXPECT_FLOAT_EQ(bowScriptProbe::posX(*rig.bs), worldX(1200));
}

// A button at the top right of the screen (the pause button's place), interactable or not.
struct ButtonRig : Rig {
    qf::Button* button = nullptr;
    ButtonRig(const std::string& name, bool interactable) : Rig(name) {
        e.addSystem(std::make_unique<qf::UiSystem>(e));
        auto& canvas = e.createObject("Canvas");
        canvas.addComponent<qf::Canvas>();
        auto& b = e.createObject("Pause", &canvas);
        // Given in the same pixels as the touches, so a touch at (1830, 990) lands on the button.
        b.setLocalPosition({1830, 990, 0});
        auto& rt = b.addComponent<qf::RectTransform>();
        rt.anchor = {0, 0};
        rt.size = {110, 110};
        b.addComponent<qf::Image>();
        button = &b.addComponent<qf::Button>();
        button->interactable = interactable;
        // Lets one frame without touches pass, so the button is in place before the first press.
        frame();
    }
};

struct ButtonCase {
    const char* name;
    bool interactable;
    std::vector<std::vector<qf::Touch>> frames;
    bool latched;
    Shot shot;
};

class TouchOnButton : public ::testing::TestWithParam<ButtonCase> {};

// Unlike a corner, an interactable button rules a finger out for the whole touch, by where it
// began.
TEST_P(TouchOnButton, NeverDrawsButStillRearms) {
    const ButtonCase& c = GetParam();
    ButtonRig rig(std::string("button_") + c.name, c.interactable);
    for (auto& f : c.frames) rig.frame(f);
    EXPECT_EQ(bowScriptProbe::clickCheck(*rig.bs), c.latched);
    game::arrow* a = rig.nocked();
    Shot shot = !a ? Shot::None : a->aaa ? Shot::Nocked : Shot::Loosed;
    EXPECT_EQ(int(shot), int(c.shot));
}

// In the first case the finger slides off the button to (1700, 900) and still draws nothing. In
// the third, finger 2 stands first in the list while the draw goes on with finger 1, unlike a new
// finger in the open area, which would take it over. In the last, finger 3 only re-arms the
// selection, and it is finger 2 that draws.
INSTANTIATE_TEST_SUITE_P(
    Table, TouchOnButton,
    ::testing::Values(
        // Pressing pause with a wobble of a pixel or more draws nothing.
        ButtonCase{
            "wobble_on_pause",
            true,
            {{began(1, 1830, 990)}, {moved(1, 1829, 990)}, {moved(1, 1700, 900)}, {ended(1, 1700, 900)}},
            false,
            Shot::None},
        // A greyed-out button is a place like any other.
        ButtonCase{"not_interactable_draws",
                   false,
                   {{began(1, 1830, 990)}, {moved(1, 1829, 990)}},
                   true,
                   Shot::Nocked},
        // Tapping the button during a draw neither looses nor takes over the draw.
        ButtonCase{"tap_during_a_draw",
                   true,
                   {{began(1, 1000, 600)},
                    {moved(1, 990, 600)},
                    {began(2, 1830, 990), still(1, 990, 600)},
                    {ended(2, 1830, 990), moved(1, 900, 600)}},
                   true,
                   Shot::Nocked},
        // Its beginning re-arms the selection after a release, like any beginning touch.
        ButtonCase{"rearms_after_a_release",
                   true,
                   {{began(1, 1000, 600), began(2, 1100, 700)},
                    {moved(1, 990, 600), still(2, 1100, 700)},
                    {ended(1, 990, 600), moved(2, 1080, 700)},
                    {moved(2, 1060, 700), began(3, 1830, 990)},
                    {moved(2, 1020, 700), moved(3, 1820, 980)}},
                   true,
                   Shot::Nocked}),
    [](const auto& info) { return std::string(info.param.name); });

struct DrawCase {
    const char* name;
    bool faceleft;
    float dx, dy;  // finger movement after the latch, world units
    // An aim of 45 degrees moves the bow by 1 and straight up by 2. For an archer facing right,
    // lengthY has the opposite sign to bowRise; facing left, the same sign.
    float lengthX, lengthY, bowRise, handOffset;
};

class Draw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(Draw, LengthAngleAndHand) {
    const DrawCase& c = GetParam();
    Rig rig(std::string("draw_") + c.name);
    rig.mv->faceleft = c.faceleft;
    // Taken before the drag, since the expected rise is relative to the resting height.
    float restY = rig.bowRotate->position().y;
    rig.drag(c.dx, c.dy);
    EXPECT_NEAR(bowScriptProbe::lengthX(*rig.bs), c.lengthX, 1e-5f);
    EXPECT_NEAR(bowScriptProbe::lengthY(*rig.bs), c.lengthY, 1e-4f);
    EXPECT_NEAR(rig.bowRotate->position().y - restY, c.bowRise, 1e-4f);
    EXPECT_NEAR(qf::distance(rig.rightHand->position(), rig.handStart->position()), c.handOffset, 1e-5f);
}

// The drag vector is finger-to-latch, so pulling left and down aims right and up.
INSTANTIATE_TEST_SUITE_P(Table, Draw,
                         ::testing::Values(DrawCase{"full_at_3_75", false, -3.75f, 0, 0.7f, 0, 0, 0.6f},
                                           DrawCase{"just_under_at_3_74", false, -3.74f, 0,
                                                    3.74f * 3.74f / 20, 0, 0, 0.6f},
                                           DrawCase{"half", false, -2, 0, 0.2f, 0, 0, 0.2f},
                                           DrawCase{"up_45_right", false, -2, -2, 0.4f, -1, 1, 0.4f},
                                           DrawCase{"down_45_right", false, -2, 2, 0.4f, 1, -1, 0.4f},
                                           DrawCase{"straight_up_right", false, 0, -3, 0.45f, -2, 2, 0.45f},
                                           DrawCase{"up_45_left", true, 2, -2, 0.4f, 1, 1, 0.4f},
                                           DrawCase{"full_left", true, 3.75f, 0, 0.7f, 0, 0, 0.6f},
                                           // Pulling forwards keeps the previous draw (none yet).
                                           DrawCase{"forwards_keeps_length", false, 2, 0, 0, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pulling 3 units in front of the latch would aim behind an archer who faces right. The bow then
// keeps its last height instead of jumping.
TEST(Draw, AimingBackwardsKeepsTheVerticalOffset) {
    Rig rig("draw_backwards");
    rig.drag(-2, -2);
    ASSERT_NEAR(bowScriptProbe::lengthY(*rig.bs), -1, 1e-4f);
    rig.frame({moved(1, 1001 + 300, 600 + 50)});  // in front of the latch: behind the archer's aim
    EXPECT_NEAR(bowScriptProbe::lengthY(*rig.bs), -1, 1e-4f);
}

TEST(Draw, WalkingKeepsTheAim) {
    Rig rig("draw_walk");
    rig.drag(-2, -1);
    float lengthX = bowScriptProbe::lengthX(*rig.bs), lengthY = bowScriptProbe::lengthY(*rig.bs);
    // The archer walks and the camera follows him, so the still finger moves with him in the world.
    rig.player->setPosition({1.5f, 0.25f});
    // The archer's step of 1.5 by 0.25 units is 150 by 25 pixels, added here to the finger's old
    // place. The latched point must shift by the same amount, or walking alone would change length
    // and angle.
    rig.frame({still(1, 1001 - 200 + 150, 600 - 100 + 25)});
    EXPECT_NEAR(bowScriptProbe::lengthX(*rig.bs), lengthX, 1e-4f);
    EXPECT_NEAR(bowScriptProbe::lengthY(*rig.bs), lengthY, 1e-4f);
    EXPECT_NEAR(bowScriptProbe::clickPoint(*rig.bs).x, worldX(1001) + 1.5f, 1e-4f);
    EXPECT_NEAR(bowScriptProbe::bowY(*rig.bs), 1.2f + 0.25f, 1e-4f);
}

TEST(Dots, CreatedAtTheLatchOnThePreviewAndRemovedAtRelease) {
    Rig rig("dots");
    rig.drag(-3, -1);
    ASSERT_EQ(bowScriptProbe::liveDots(*rig.bs), 10u);
    // Dot i sits at the preview position after i x spaceBetweenPoints seconds of flight.
    int onPath = 0;
    // The dots may come in any order, so each is compared with all ten places and counted once.
    // The last place, i = 9, is 0.45 s into the flight.
    for (qf::Object* o : bowScriptProbe::dots(*rig.bs))
        for (int i = 0; i < 10; ++i)
            if (qf::distance(o->position().xy(), rig.bs->pointPosition(0.05f * float(i))) < 1e-4f) {
                ++onPath;
                break;
            }
    EXPECT_EQ(onPath, 10);
    rig.releaseAt(-3, -1);
    // The dots are counted as gone only after one more frame following the release.
    rig.frame();
    EXPECT_EQ(bowScriptProbe::liveDots(*rig.bs), 0u);
}

TEST(Dots, SwitchedOffMidDrawLeaveNothingBehind) {
    Rig rig("dots_toggle");
    rig.drag(-2, 0);
    // Only the display is switched: the draw itself carries on, which is why the dots can return
    // without a new latch.
    rig.bs->changePointShow();
    rig.frame();
    EXPECT_EQ(bowScriptProbe::liveDots(*rig.bs), 0u);
    rig.bs->changePointShow();  // back on in the same draw: they come back at once
    rig.frame({moved(1, 1001 - 210, 600)});
    EXPECT_EQ(bowScriptProbe::liveDots(*rig.bs), 10u);
}

TEST(Nock, SlotStockOfOneThenFallsBackToTheEquippedType) {
    Rig rig("stock");
    // The stock key is the word arrow with the type in three digits. One arrow of type 3 is in
    // stock, while type 2 is the equipped one.
    rig.prefs->setInt("arrow003", 1);
    rig.prefs->setInt("bowskin", 2);
    auto& managerObject = rig.e.createObject("Manager");
    auto& manager = managerObject.addComponent<game::playerManeger>();
    manager.setEnabled(false);  // no spawning here: it only relays the slot choice
    manager.plybowScript = rig.bs;
    rig.bs->playerManeger = &manager;
    rig.bs->index = 3;

    rig.drag(-1, 0);
    ASSERT_NE(rig.nocked(), nullptr);
    EXPECT_EQ(rig.nocked()->index, 3);  // a slot arrow has its type at once
    // The stock is paid when the arrow is nocked, not when it is loosed; the finger is still down
    // here.
    EXPECT_EQ(game::colletion::getSkill(*rig.prefs, "arrow003"), 0);
    EXPECT_EQ(rig.nocked()->object().getComponentInChildren<qf::SpriteRenderer>()->sprite, "arrows/poison");
    rig.releaseAt(-1, 0);

    rig.drag(-1, 0);
    // With the stock empty, nocking again selects the equipped type 2 and passes the choice on to
    // the manager, so that both agree.
    EXPECT_EQ(rig.bs->index, 2);
    EXPECT_EQ(manager.arrowIndex(), 2);
    EXPECT_EQ(rig.nocked()->index, 0);  // equipped: charged first
    // The fallback arrow costs nothing: the count stays at 0 and does not go negative.
    EXPECT_EQ(game::colletion::getSkill(*rig.prefs, "arrow003"), 0);
}

// An explicit choice of type 0 is kept although type 2 is equipped, however long the draw is held.
// The missing key shows that nocking did not even write a stock entry.
TEST(Nock, TypeZeroSelectedTakesNoStockAndNoCharge) {
    Rig rig("type0");
    rig.prefs->setInt("bowskin", 2);
    rig.bs->index = 0;
    rig.drag(-1, 0);
    rig.frames(90);
    EXPECT_EQ(rig.nocked()->index, 0);
    EXPECT_FALSE(rig.prefs->hasKey("arrow000"));
}

// An equipped type has to be earned by holding the draw: the arrow starts as type 0 and changes
// once powerTime has passed.
struct ChargeCase {
    const char* name;
    float powerTime;
    int heldFrames;
    int type;  // of the arrow after the hold
};

class Charge : public ::testing::TestWithParam<ChargeCase> {};

TEST_P(Charge, EquippedTypeAfterTheHold) {
    const ChargeCase& c = GetParam();
    Rig rig(std::string("charge_") + c.name);
    rig.prefs->setInt("bowskin", 2);
    rig.bs->index = 2;
    rig.bs->powerTime = c.powerTime;
    // The touches are written out so that heldFrames counts exactly the frames after the latching
    // one.
    rig.frame({began(1, 1000, 600)});
    rig.frame({moved(1, 1001, 600)});
    for (int i = 0; i < c.heldFrames; ++i) rig.frame({still(1, 1001, 600)});
    ASSERT_NE(rig.nocked(), nullptr);
    EXPECT_EQ(rig.nocked()->index, c.type);
    // Index and picture must change together, or the player would see another arrow than the one
    // that flies.
    EXPECT_EQ(rig.nocked()->object().getComponentInChildren<qf::SpriteRenderer>()->sprite,
              kArrowLooks[size_t(c.type)]);
}

// With a powerTime of 1, 50 held frames are too few and 62 are enough; with 0 the arrow has its
// type in the latching frame itself.
INSTANTIATE_TEST_SUITE_P(Table, Charge,
                         ::testing::Values(ChargeCase{"zero_at_once", 0, 0, 2},
                                           ChargeCase{"not_yet", 1, 50, 0},
                                           ChargeCase{"held_long_enough", 1, 62, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Charge, ReleasedBeforeTheHoldFliesAsTypeZero) {
    Rig rig("charge_early");
    rig.prefs->setInt("bowskin", 2);
    rig.bs->index = 2;
    rig.drag(-1, 0);
    rig.frames(10);
    rig.releaseAt(-1, 0);
    qf::Object* a = bowScriptProbe::arr(*rig.bs);
    // Frames go on passing after the release, yet the type must stay 0: a charge that kept running
    // would change the arrow in mid-flight.
    rig.frames(70);
    ASSERT_TRUE(a && a->inScene());
    EXPECT_EQ(a->getComponent<game::arrow>()->index, 0);
}

TEST(Death, RemovesTheNockedArrowAndTheDots) {
    Rig rig("death");
    rig.drag(-1, 0);
    ASSERT_NE(rig.nocked(), nullptr);
    // These references turn empty when their objects are destroyed. They are collected before the
    // death, so each dot can be checked by itself, whatever the bow's own list says afterwards.
    std::vector<qf::Ref<qf::Object>> dots;
    for (qf::Object* d : bowScriptProbe::dots(*rig.bs)) dots.emplace_back(*d);
    ASSERT_EQ(dots.size(), 10u);
    // The finger is never lifted, so the clean-up has to come from the death itself and not from a
    // release.
    rig.hp->dead = true;
    rig.frame();
    rig.frame();
    EXPECT_EQ(bowScriptProbe::arr(*rig.bs), nullptr);
    for (auto& d : dots) EXPECT_FALSE(d) << "a dot of the cut-short draw stays";
}

}  // namespace
