/*
 * Exercises the archer's legs and feet by feeding stick and button input and stepping frames. Most
 * tests hang the archer at y = 50 with no floor and write the sensor's grounged flag by hand,
 * which makes ground an input they control; the feet tests do the reverse and check how contacts
 * set that flag. Each test runs one frame first to get start-up over. Results are read from the
 * legs, the animator parameters and the Rigidbody, and animation events are imitated by sending
 * operations by name.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "BodyRig.h"
#include "platform/Registry.h"

using bodytest::Archer;
using bodytest::World;

namespace {

// Gives the text that a second jump writes to the log. The narrowing to float matters: a double
// would usually print more digits and not match.
std::string timeText(double t) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, float(t));
    return std::string(buf, res.ptr);
}

// One stretch of play: hold the stick, maybe press the jump button once, say what the feet feel, run.
struct Step {
    const char* what;
    int frames;
    // A stick above 0.6 asks for a jump by itself, without the button.
    float stickY;
    bool press;
    bool grounded;
    // The state expected after the last frame of the step, not during it. A true jumpBtn means
    // that a press is still waiting to be used.
    bool jump, secondJump, jumpBtn;
};

// Runs the steps in order on one archer. Jump state and clock carry over from step to step and
// also from one play call to the next, so the order of the steps is part of each test.
void play(World& w, Archer& a, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        w.input.held = {0, s.stickY};
        // Pressed once before the frames of the step, so a long step does not repeat the press.
        if (s.press) a.legs->jumpBtnActive();
        a.sensor->grounged = s.grounded;
        for (int i = 0; i < s.frames; ++i) {
            // Written again before each frame, so that nothing the sensor did in the last one can
            // leak into the next.
            a.sensor->grounged = s.grounded;  // no floor: the sensor says what the step says
            w.frames(1);
        }
        EXPECT_EQ(a.legs->isJumping(), s.jump) << s.what;
        EXPECT_EQ(a.legs->usedSecondJump(), s.secondJump) << s.what;
        EXPECT_EQ(a.legs->jumpBtn, s.jumpBtn) << s.what;
    }
}

TEST(Jump, ButtonJumpsTwiceAndLandsHalfASecondAfterTheFirst) {
    World w("jump_button");
    Archer a(w.e, {0, 50});
    w.frames(1);
    play(w, a, {{"first jump from the ground", 1, 0, true, true, true, false, false}});
    float started = a.legs->jumpStartTime();
    // The step lasted a single frame, so the jump's start time must equal the current clock.
    EXPECT_FLOAT_EQ(started, float(w.e.time().time));
    EXPECT_TRUE(w.errors().empty());

    play(w, a, {{"rising", 6, 0, false, false, true, false, false}});
    EXPECT_TRUE(a.animator->getBool("jump"));
    play(w, a, {{"second jump, button only", 1, 0, true, false, true, true, false}});
    // Only the second jump writes to the log, and what it writes is the time of its own frame.
    EXPECT_EQ(w.errors(), std::vector<std::string>{timeText(w.e.time().time)});
    EXPECT_FLOAT_EQ(a.legs->jumpStartTime(), started);  // the second jump keeps the first one's clock

    // Counted from take-off, the too-early ground lasts until frame 13 and must not end the jump.
    // The next 20 frames reach frame 33, past the half second, where the landing also clears the
    // third press.
    play(w, a,
         {{"a third press stays pending", 1, 0, true, false, true, true, true},
          {"ground too early is no landing", 5, 0, false, true, true, true, true},
          {"landing drops the pending press", 20, 0, false, true, false, false, false},
          {"standing", 5, 0, false, true, false, false, false}});
    EXPECT_EQ(w.errors().size(), 1u);
}

TEST(Jump, TheStickRepeatsTheFirstJumpButNeverTheSecond) {
    World w("jump_stick");
    Archer a(w.e, {0, 50});
    w.frames(1);
    // The 40 frames in the air outlast the landing delay, so the first grounded frame lands at
    // once, and the jump after it needs a frame of its own. The final step shows that the limit is
    // strict: 0.7 jumps, while 60 frames at exactly 0.6 do not.
    play(w, a,
         {{"stick up jumps", 1, 0.7f, false, true, true, false, false},
          {"held up in the air", 40, 0.7f, false, false, true, false, false},
          {"lands", 1, 0.7f, false, true, false, false, false},
          {"and jumps again at once", 1, 0.7f, false, true, true, false, false},
          {"0.6 is not up", 60, 0.6f, false, true, false, false, false}});
    EXPECT_TRUE(w.errors().empty());
}

TEST(Jump, TheFirstJumpNeedsNoGround) {
    World w("jump_ledge");
    Archer a(w.e, {0, 50});
    w.frames(1);
    // Walking off a ledge uses up no jump, so two presses in the air give a first and then a
    // second jump.
    play(w, a,
         {{"walked off a ledge", 10, 0, false, false, false, false, false},
          {"jumps in the air", 1, 0, true, false, true, false, false},
          {"and again", 1, 0, true, false, true, true, false}});
}

TEST(Jump, TakeOffSetsTheUpwardSpeedAndKeepsTheHorizontal) {
    World w("jump_takeoff");
    Archer a(w.e, {0, 50});
    a.legs->jumpForce = 8;
    w.frames(1);
    a.rb->setVelocity({3, -2});
    // The jump animation's take-off event calls it by name.
    EXPECT_EQ(qf::sendOperation(*a.root, "movement", "addJumpForce"), 1);
    EXPECT_FLOAT_EQ(a.rb->velocity().x, 3);
    // The upward speed is replaced, not added to: -2 becomes 8, not 6.
    EXPECT_FLOAT_EQ(a.rb->velocity().y, 8);
}

// Ground flag and vertical speed going in, gravity scale expected out.
struct Gravity {
    bool grounded;
    float vy;
    float scale;
};

TEST(Gravity, RisingAndFallingScales) {
    World w("gravity");
    Archer a(w.e, {0, 50});
    w.frames(1);
    // On the ground only a rising body gets 1 and the rest 2; in the air only a falling one gets 3
    // and the rest 2. A speed of 0 therefore sides with falling on the ground and with rising in
    // the air.
    for (const Gravity& g : {Gravity{true, 1, 1}, Gravity{true, 0, 2}, Gravity{true, -1, 2},
                             Gravity{false, 1, 2}, Gravity{false, 0, 2}, Gravity{false, -1, 3}}) {
        a.sensor->grounged = g.grounded;
        a.rb->setVelocity({0, g.vy});
        // Called directly instead of through a frame, so neither the sensor nor physics can alter
        // the flag and speed just set.
        a.legs->update();
        EXPECT_FLOAT_EQ(a.rb->gravityScale(), g.scale) << "grounded " << g.grounded << ", vy " << g.vy;
    }
}

// Horizontal stick position, the signed command expected from it, and whether it counts as a
// sprint.
struct Band {
    float h;
    float move;
    bool sprint;
};

void PrintTo(const Band& b, std::ostream* os) {
    *os << "h " << b.h;
}

class Bands : public ::testing::TestWithParam<Band> {};

TEST_P(Bands, StickToSpeedCommand) {
    const Band& b = GetParam();
    World w("bands");
    Archer a(w.e, {0, 50});
    // At speed 2 a run commands 2 and a walk half of that.
    a.legs->speed = 2;
    w.frames(1);
    // Starting from the opposite value makes a row fail if the legs leave the parameter untouched.
    a.animator->setBool("sprint", !b.sprint);  // the band sets it either way
    w.input.held = {b.h, 0};
    w.frames(1);
    EXPECT_FLOAT_EQ(a.legs->moveCommand(), b.move);
    EXPECT_EQ(a.animator->getBool("sprint"), b.sprint);
    // The animator gets the size of the command without its sign; direction shows in the facing
    // instead.
    EXPECT_FLOAT_EQ(a.animator->getFloat("move"), std::fabs(b.move));
}

// Up to 0.2 either way the stick does nothing, above 0.2 up to 0.5 it walks, and beyond 0.5 it
// sprints. The sign of the stick carries over to the command.
INSTANTIATE_TEST_SUITE_P(Table, Bands,
                         ::testing::Values(Band{0, 0, false}, Band{0.2f, 0, false}, Band{-0.2f, 0, false},
                                           Band{0.21f, 1, false}, Band{-0.45f, -1, false},
                                           Band{0.5f, 1, false},  // the band edge walks
                                           Band{0.51f, 2, true}, Band{-1, -2, true}));

// Stick position and jump state, with the horizontal speed that the body should settle at.
struct Speed {
    const char* what;
    float h, v;
    bool jumping;
    float vx;
};

void PrintTo(const Speed& s, std::ostream* os) {
    *os << s.what;
}

class Speeds : public ::testing::TestWithParam<Speed> {};

TEST_P(Speeds, SmoothedTowardsTheStateFactor) {
    const Speed& s = GetParam();
    World w("speeds");
    Archer a(w.e, {0, 50});  // no floor: nothing but the legs acts sideways
    w.frames(1);
    // With ground denied throughout, a jump cannot land and change the factor during the run.
    a.sensor->grounged = false;
    if (s.jumping) a.legs->jumpBtnActive();
    w.input.held = {s.h, s.v};
    w.frames(3);
    EXPECT_GT(std::fabs(a.rb->velocity().x), 0.1f) << s.what;
    // After three frames the speed must have left zero but still be short of its target, which
    // rules out both no movement and an instant jump to full speed.
    EXPECT_LT(std::fabs(a.rb->velocity().x), std::fabs(s.vx) * 0.99f) << s.what << ": smoothed, not set";
    w.frames(60);
    EXPECT_EQ(a.legs->isJumping(), s.jumping);
    EXPECT_NEAR(a.rb->velocity().x, s.vx, 1e-3f) << s.what;
    EXPECT_LT(a.rb->velocity().y, -1) << "the fall is left alone";
}

// Running settles at 10 and walking at 5. A jump scales both by 0.7, giving 7 and 3.5, and
// crouching halves them to 5 and 2.5. The crouched rows hold the stick below -0.6.
INSTANTIATE_TEST_SUITE_P(Table, Speeds,
                         ::testing::Values(Speed{"run", 1, 0, false, 10}, Speed{"walk", 0.3f, 0, false, 5},
                                           Speed{"run left", -1, 0, false, -10},
                                           Speed{"run in a jump", 1, 0, true, 7},
                                           Speed{"walk in a jump", 0.3f, 0, true, 3.5f},
                                           Speed{"run crouched", 0.75f, -0.65f, false, 5},
                                           Speed{"walk crouched", 0.3f, -0.7f, false, 2.5f}));

TEST(Facing, TurnsToTheWayItWalksByMirroring) {
    World w("facing");
    Archer a(w.e, {0, 50});
    w.frames(1);
    ASSERT_TRUE(a.legs->getFaceLeft());
    struct Turn {
        float h;
        bool faceleft;
        float scaleX;
    };
    // The archer starts facing left at scale 1, and facing right mirrors it to -1. The row with h
    // = 0 follows a right turn and must keep that facing.
    for (const Turn& t : {Turn{-1, true, 1}, Turn{1, false, -1}, Turn{0, false, -1}, Turn{0.3f, false, -1},
                          Turn{-0.3f, true, 1}}) {
        w.input.held = {t.h, 0};
        w.frames(2);
        EXPECT_EQ(a.legs->getFaceLeft(), t.faceleft) << "h " << t.h;
        EXPECT_FLOAT_EQ(a.root->localScale().x, t.scaleX) << "h " << t.h;
    }
    // The last row left the archer facing left at scale 1, so a single call has to give the
    // mirrored state.
    a.legs->Flip();
    EXPECT_FALSE(a.legs->faceleft);
    EXPECT_FLOAT_EQ(a.root->localScale().x, -1);
}

TEST(Crouch, LastsWhileTheStickIsBelowMinusPointSix) {
    World w("crouch");
    Archer a(w.e, {0, 50});
    w.frames(1);
    struct Hold {
        float v;
        bool crouch;
    };
    // The rows act on one archer in turn, so both entering and leaving a crouch are covered.
    // Exactly -0.6 stands up again, which makes the limit strict.
    for (const Hold& h :
         {Hold{-0.61f, true}, Hold{-1, true}, Hold{-0.6f, false}, Hold{-0.7f, true}, Hold{0, false}}) {
        w.input.held = {0, h.v};
        w.frames(1);
        EXPECT_EQ(a.legs->isCrouching(), h.crouch) << "v " << h.v;
        EXPECT_EQ(a.animator->getBool("crouch"), h.crouch) << "v " << h.v;
        // Crouching switches the upper collider off and standing up switches it back on.
        EXPECT_EQ(a.upper->enabled(), !h.crouch) << "v " << h.v;
    }
}

TEST(Dead, IgnoresInputAndKeepsItsLastVelocity) {
    World w("dead_legs");
    Archer a(w.e, {0, 50});
    w.frames(1);
    a.sensor->grounged = false;  // in the air: the corpse keeps falling
    // The sideways speed runs against the stick, which is held at -1, so any reaction of the legs
    // would show as a change from 4.
    a.rb->setVelocity({4, 0});
    a.hp->reduceHealth(1000);
    w.input.held = {-1, 0.9f};
    a.legs->jumpBtnActive();
    w.frames(20);
    EXPECT_FALSE(a.legs->isJumping());
    EXPECT_FLOAT_EQ(a.legs->moveCommand(), 0);
    EXPECT_TRUE(a.legs->getFaceLeft());
    EXPECT_NEAR(a.rb->velocity().x, 4, 1e-4f);
    EXPECT_LT(a.rb->velocity().y, -1);
}

TEST(Sounds, AnimationCuesByName) {
    World w("legs_sounds");
    Archer a(w.e, {0, 50});
    w.frames(1);
    struct Cue {
        const char* op;
        const char* cue;
    };
    for (const Cue& c : {Cue{"runSound", "walk"}, Cue{"walkSound", "walk"}, Cue{"jumpupSound", "jump"},
                         Cue{"jumpdownSound", "land"}}) {
        // Counted as a difference, because running and walking share the "walk" cue and the second
        // of them starts from a higher count.
        int before = w.cues(c.cue);
        EXPECT_EQ(qf::sendOperation(*a.root, "movement", c.op), 1);
        EXPECT_EQ(w.cues(c.cue), before + 1) << c.op;
    }
}

TEST(Feet, GroundContactsOnly) {
    World w("feet");
    w.floor();
    auto& wall = w.e.createObject("Wall");
    wall.setPosition({3, 1});
    wall.addComponent<qf::BoxCollider>().size = {1, 2};
    Archer a(w.e, {0, 0.5f});
    w.frames(1);
    // Cleared by hand because the sensor starts out true; a true flag later must then come from
    // touching the floor.
    a.sensor->grounged = false;
    w.frames(40);
    EXPECT_TRUE(a.sensor->grounged) << "stands on the floor";

    // Through the wall (not ground) and back: the feet keep the floor.
    a.root->setPosition({3, 0.05f});
    w.frames(2);
    a.root->setPosition({0, 0.05f});
    w.frames(2);
    EXPECT_TRUE(a.sensor->grounged);

    a.root->setPosition({0, 5});
    // One frame is enough for the lost contact to clear the flag.
    w.frames(1);
    EXPECT_FALSE(a.sensor->grounged) << "lifted off";
}

TEST(Feet, LeavingOneOfTwoGroundsWaitsForTheOthersPersistReport) {
    World w("feet_two");
    auto& g1 = w.e.createObject("G1");
    g1.setTag("Ground");
    auto& g2 = w.e.createObject("G2");
    g2.setTag("Ground");
    Archer a(w.e, {0, 50});
    w.frames(1);
    // The contacts are built by hand and passed straight to the callbacks, which fixes their order
    // with no frame in between.
    qf::Contact c1, c2;
    c1.other = &g1;
    c1.otherTag = "Ground";
    c2.other = &g2;
    c2.otherTag = "Ground";
    qf::Contact wall;
    wall.otherTag = "Untagged";

    a.sensor->onTriggerEnter(c1);
    a.sensor->onTriggerEnter(c2);
    a.sensor->onTriggerExit(c1);
    // The flag is not a count: leaving one ground clears it although the other is still touched,
    // until a stay report from that other ground sets it again. Untagged contacts change it
    // neither way.
    EXPECT_FALSE(a.sensor->grounged);
    a.sensor->onTriggerStay(wall);
    EXPECT_FALSE(a.sensor->grounged);
    a.sensor->onTriggerStay(c2);
    EXPECT_TRUE(a.sensor->grounged);
    a.sensor->onTriggerExit(wall);
    EXPECT_TRUE(a.sensor->grounged);
}

}  // namespace
