#include <gtest/gtest.h>

#include <vector>

#include "engine/core/EngineCore.h"
#include "platform/Registry.h"

using namespace qf;

namespace {

struct Waiter : Component {
    int steps = 0;
    bool done = false;
    Ref<Object> target;
    static void reflect(TypeBuilder<Waiter>& t) { t.field("target", &Waiter::target); }
    Routine waitGame(double s) {
        co_await seconds(s);
        done = true;
    }
    Routine countFrames() {
        for (;;) {
            ++steps;
            co_await nextFrame();
        }
    }
    Routine useTarget() {
        co_await nextFrame();
        target->setName("touched");  // throws when the target is gone
        done = true;
    }
};
QF_REGISTER(Waiter)

int framesUntilDone(EngineCore& e, Waiter& w, int limit = 1000) {
    int n = 0;
    while (!w.done && n < limit) {
        e.frame(1.0 / 60.0);
        ++n;
    }
    return n;
}

}  // namespace

TEST(Routines, GameSecondsFollowTheTimeScale) {
    struct Case {
        float scale;
        int frames;  // frames of 1/60 s until a 1-second wait ends
    } cases[] = {{1.0f, 60}, {0.5f, 120}, {0.0f, 1000}};
    for (auto& c : cases) {
        EngineCore e;
        auto& w = e.createObject("W").addComponent<Waiter>();
        e.setTimeScale(c.scale);
        e.frame(1.0 / 60.0);
        w.startRoutine(w.waitGame(1.0));
        EXPECT_EQ(framesUntilDone(e, w), c.frames) << "scale " << c.scale;
    }
}

TEST(Routines, RealSecondsIgnoreTheTimeScale) {
    EngineCore e;
    auto& w = e.createObject("W").addComponent<Waiter>();
    e.setTimeScale(0);
    e.frame(1.0 / 60.0);
    w.startRoutine([](Waiter& self) -> Routine {
        co_await realSeconds(0.5);
        self.done = true;
    }(w));
    EXPECT_EQ(framesUntilDone(e, w), 30);
}

TEST(Routines, HeldWhileInactiveAndEndedWithTheirObject) {
    EngineCore e;
    auto& o = e.createObject("W");
    auto& w = o.addComponent<Waiter>();
    w.startRoutine(w.countFrames());
    EXPECT_EQ(w.steps, 1);  // runs at once up to its first wait
    e.frame(1.0 / 60.0);
    e.frame(1.0 / 60.0);
    EXPECT_EQ(w.steps, 3);
    o.setActive(false);
    e.frame(1.0 / 60.0);
    e.frame(1.0 / 60.0);
    EXPECT_EQ(w.steps, 3);
    o.setActive(true);
    e.frame(1.0 / 60.0);
    EXPECT_EQ(w.steps, 4);
    e.destroy(o);
    e.frame(1.0 / 60.0);
    EXPECT_EQ(e.routineCount(), 0u);
}

// Whether a routine is held is seen at once, whether a change comes between frames or from an earlier
// routine in the same pass, and whether it is the owner's object or a parent that turns off or on.
TEST(Routines, HoldingFollowsEveryChangeAtOnce) {
    struct Case {
        const char* name;
        bool byRoutine;  // the change is made by an earlier routine in the pass, else between frames
        bool parent;     // the parent turns off and on, else the owner's object
    } cases[] = {
        {"object, between frames", false, false},
        {"parent, between frames", false, true},
        {"object, by an earlier routine", true, false},
        {"parent, by an earlier routine", true, true},
    };
    for (const Case& k : cases) {
        EngineCore e;
        auto& first = e.createObject("First").addComponent<Waiter>();
        auto& parent = e.createObject("P");
        auto& o = e.createObject("W", &parent);
        auto& w = o.addComponent<Waiter>();
        Object& switched = k.parent ? parent : o;
        // Frames 3 and 4: off; from frame 5 on again.
        int frame = 0;
        first.startRoutine([](int& frame, Object& switched, bool byRoutine) -> Routine {
            for (;;) {
                if (byRoutine && frame == 3) switched.setActive(false);
                if (byRoutine && frame == 5) switched.setActive(true);
                co_await nextFrame();
            }
        }(frame, switched, k.byRoutine));
        w.startRoutine(w.countFrames());
        std::vector<int> steps;
        for (frame = 1; frame <= 6; ++frame) {
            if (!k.byRoutine && frame == 3) switched.setActive(false);
            if (!k.byRoutine && frame == 5) switched.setActive(true);
            e.frame(1.0 / 60.0);
            steps.push_back(w.steps);
        }
        EXPECT_EQ(steps, (std::vector<int>{2, 3, 3, 3, 4, 5})) << k.name;
    }
}

TEST(Routines, GoneHandleEndsOnlyTheRoutineThatUsedIt) {
    EngineCore e;
    auto& o = e.createObject("W");
    auto& w = o.addComponent<Waiter>();
    auto& target = e.createObject("Target");
    w.target = target;
    e.destroy(target);
    e.frame(1.0 / 60.0);  // the target is removed at the end of this frame
    w.startRoutine(w.useTarget());
    w.startRoutine(w.countFrames());
    e.frame(1.0 / 60.0);  // useTarget resumes and meets the gone handle
    e.frame(1.0 / 60.0);
    EXPECT_FALSE(w.done);
    EXPECT_EQ(w.steps, 3);  // the other routine goes on
    EXPECT_TRUE(e.log().contains(LogLevel::Error, "Waiter on W"));
    EXPECT_TRUE(e.log().contains(LogLevel::Error, "gone: target"));
}

TEST(Routines, EndOfFrameRunsAfterTheFrameTicks) {
    struct Order : Component {
        std::vector<std::string> seen;
        void update() override { seen.push_back("update"); }
        void lateUpdate() override { seen.push_back("late"); }
    };
    EngineCore e;
    auto& o = e.createObject("O");
    auto& c = o.addComponent<Order>();
    e.frame(1.0 / 60.0);
    c.seen.clear();
    c.startRoutine([](Order& self) -> Routine {
        co_await endOfFrame();
        self.seen.push_back("end");
        co_await nextFrame();
        self.seen.push_back("next");
    }(c));
    e.frame(1.0 / 60.0);
    e.frame(1.0 / 60.0);
    EXPECT_EQ(c.seen, (std::vector<std::string>{"update", "late", "end", "update", "next", "late"}));
}

// An end-of-frame wait is met at the end of the frame it is next due in, however it came about: every frame
// in a row, started late in a frame, or held while its object was off.
TEST(Routines, EndOfFrameWaitsAreMetWheneverDue) {
    struct Ends : Component {
        int ends = 0;
        bool startLate = false;
        Routine everyEnd() {
            for (;;) {
                co_await endOfFrame();
                ++ends;
            }
        }
        void lateUpdate() override {
            if (std::exchange(startLate, false)) startRoutine(everyEnd());
        }
    };
    struct Case {
        const char* what;
        bool late;      // started in a late tick instead of between frames
        int offFrames;  // frames its object is off after the first two
    } cases[] = {{"every frame", false, 0},
                 {"started late", true, 0},
                 {"held", false, 2},
                 {"held, started late", true, 3}};
    for (const Case& c : cases) {
        EngineCore e;
        auto& o = e.createObject("O");
        auto& r = o.addComponent<Ends>();
        e.frame(1.0 / 60.0);
        if (c.late)
            r.startLate = true;
        else
            r.startRoutine(r.everyEnd());
        e.frame(1.0 / 60.0);
        e.frame(1.0 / 60.0);
        EXPECT_EQ(r.ends, 2) << c.what;
        o.setActive(false);
        for (int i = 0; i < c.offFrames; ++i) e.frame(1.0 / 60.0);
        EXPECT_EQ(r.ends, 2) << c.what;
        o.setActive(true);
        for (int i = 0; i < 3; ++i) e.frame(1.0 / 60.0);
        EXPECT_EQ(r.ends, 5) << c.what;
    }
}

TEST(FixedStep, StepCountsPerFrame) {
    struct Counter : Component {
        int n = 0;
        void fixedUpdate() override { ++n; }
    };
    struct Case {
        float step, scale;
        int frames, expected;
    } cases[] = {
        {0.02f, 1, 6, 5},       // 5 steps in 6 frames of 1/60 s
        {0.001f, 1, 60, 1000},  // slow-motion step: 1000 in 60 frames
        {0.02f, 0, 60, 0},      // none while paused
        {0.02f, 0.5f, 60, 25},
    };
    for (auto& c : cases) {
        EngineCore e;
        auto& k = e.createObject("K").addComponent<Counter>();
        e.setPhysicsStep(c.step);
        e.setTimeScale(c.scale);
        for (int i = 0; i < c.frames; ++i) e.frame(1.0 / 60.0);
        EXPECT_EQ(k.n, c.expected) << "step " << c.step << " scale " << c.scale;
    }
    // 0.001 s steps: 16 or 17 in every frame.
    EngineCore e;
    auto& k = e.createObject("K").addComponent<Counter>();
    e.setPhysicsStep(0.001f);
    for (int i = 0; i < 60; ++i) {
        int before = k.n;
        e.frame(1.0 / 60.0);
        EXPECT_TRUE(k.n - before == 16 || k.n - before == 17) << k.n - before;
    }
}

TEST(Hooks, GoneReferenceInAHookIsLoggedAndTheGameGoesOn) {
    struct User : Component {
        Ref<Object> other;
        int ticks = 0;
        static void reflect(TypeBuilder<User>& t) { t.field("other", &User::other); }
        void update() override {
            ++ticks;
            other->setName("x");
        }
    };
    EngineCore e;
    auto& o = e.createObject("U");
    auto& u = o.addComponent<User>();
    auto& other = e.createObject("Other");
    u.other = other;
    e.destroy(other);
    e.frame(1.0 / 60.0);
    e.frame(1.0 / 60.0);
    e.frame(1.0 / 60.0);
    EXPECT_EQ(u.ticks, 3);
    EXPECT_TRUE(e.log().contains(LogLevel::Error, "on U: use of a reference whose target is gone"));
}

TEST(Random, RangesFollowTheirBoundRules) {
    Random r(7);
    bool sawLow = false;
    for (int i = 0; i < 10000; ++i) {
        int v = r.range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);  // b excluded
        sawLow |= v == 0;
        float f = r.range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);  // both included
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(r.range(5, 5), 5);
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

TEST(SmoothDamp, ReachesTheTargetWithoutOvershoot) {
    Vec3 pos{0, 0, 0}, vel{};
    Vec3 target{10, -4, 0};
    float lastDist = distance(pos, target);
    for (int i = 0; i < 120; ++i) {
        pos = smoothDamp(pos, target, vel, 0.05f, 1.0f / 60.0f);
        float d = distance(pos, target);
        EXPECT_LE(d, lastDist + 1e-5f);
        lastDist = d;
        EXPECT_LE(pos.x, 10.0f + 1e-4f);
    }
    EXPECT_NEAR(pos.x, 10, 1e-3);
    EXPECT_NEAR(pos.y, -4, 1e-3);
}
