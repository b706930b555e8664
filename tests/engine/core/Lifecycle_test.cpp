/*
 * Pins down when the engine calls component and system hooks, when a removal takes effect, and how
 * parenting affects transforms and paths. The hook tests attach tracers that append to a vector
 * owned by the test, run EngineCore::frame with a chosen duration and compare the entries with an
 * exact sequence. The trace is cleared between phases so that a comparison sees only the latest
 * step. Frame length and physics step are picked together, since their ratio decides how many
 * fixed ticks a frame holds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/core/EngineCore.h"
#include "engine/core/EngineSystem.h"
#include "platform/Registry.h"

using namespace qf;

namespace {

// Writes every hook it gets into a trace shared by the test.
struct Tracer : Component {
    std::vector<std::string>* trace = nullptr;
    std::string id = "t";
    void put(const char* hook) {
        // Hooks that run before addTracer has set the pointer are dropped silently, and one that
        // runs before the id is set is recorded under "t".
        if (trace) trace->push_back(id + "." + hook);
    }
    // afterPhysics is left out of these overrides, which is why the hook table further down
    // expects false for it on Tracer and TracerKind.
    void awake() override { put("awake"); }
    void onEnable() override { put("enable"); }
    void start() override { put("start"); }
    void update() override { put("update"); }
    void fixedUpdate() override { put("fixed"); }
    void lateUpdate() override { put("late"); }
    void onDisable() override { put("disable"); }
    void onDestroy() override { put("destroy"); }
};
QF_REGISTER(Tracer)

Tracer& addTracer(Object& o, std::vector<std::string>& trace, std::string id) {
    auto& t = o.addComponent<Tracer>();
    t.trace = &trace;
    t.id = std::move(id);
    return t;
}

}  // namespace

TEST(Lifecycle, CreatedThenStartBeforeFirstTickThenTickPhysicsLateOrder) {
    std::vector<std::string> trace;
    EngineCore e;
    auto& o = e.createObject("A");
    // Inactive while the tracer is attached, so awake and enable wait for setActive(true), when
    // the trace pointer is already in place.
    o.setActive(false);
    addTracer(o, trace, "a");
    o.setActive(true);  // first active: created, then enabled
    EXPECT_EQ(trace, (std::vector<std::string>{"a.awake", "a.enable"}));
    trace.clear();
    // Slightly shorter than the 1/60 s frame (about 0.0167), so each of the two frames holds
    // exactly one physics step; the remainder of about 0.0007 s per frame is too small to add
    // another.
    e.setPhysicsStep(0.016f);
    e.frame(1.0 / 60.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.start", "a.fixed", "a.update", "a.late"}));
    trace.clear();
    e.frame(1.0 / 60.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"a.fixed", "a.update", "a.late"}));
}

TEST(Lifecycle, InactiveObjectGetsNoHooksUntilActivated) {
    std::vector<std::string> trace;
    EngineCore e;
    auto& parent = e.createObject("P");
    auto& child = e.createObject("C", &parent);
    // Only the parent is switched off. The child's own flag stays set, so its silence comes from
    // the hierarchy.
    parent.setActive(false);
    addTracer(child, trace, "c");
    e.frame(1.0 / 60.0);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.awake", "c.enable"}));
    trace.clear();
    e.frame(1.0 / 60.0);
    EXPECT_EQ(trace.front(), "c.start");
    trace.clear();
    // Deactivation gives only a disable; destroy is kept for removal.
    parent.setActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"c.disable"}));
}

TEST(Lifecycle, RemovalTakesEffectAtEndOfFrameWithChildren) {
    std::vector<std::string> trace;
    EngineCore e;
    auto& a = e.createObject("A");
    auto& b = e.createObject("B", &a);
    addTracer(b, trace, "b");
    // These references report when the objects are gone. After the next frame a and b dangle, so
    // the later checks go through ra and rb only.
    Ref<Object> ra = a, rb = b;
    e.frame(1.0 / 60.0);
    trace.clear();
    e.destroy(a);
    // Still usable until the frame ends; look-ups skip it.
    EXPECT_TRUE(ra);
    EXPECT_TRUE(a.isRemoved());
    EXPECT_EQ(e.findObjectOfType<Tracer>(), nullptr);
    e.frame(1.0 / 60.0);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_TRUE(e.roots().empty());
    // Guards the unsigned subtraction below. Only the last two entries are compared because a
    // removed component can still tick during its final frame.
    ASSERT_GE(trace.size(), 2u);
    EXPECT_EQ(trace[trace.size() - 2], "b.disable");
    EXPECT_EQ(trace.back(), "b.destroy");
}

TEST(Lifecycle, RemovalAfterDelayInGameTime) {
    EngineCore e;
    auto& a = e.createObject("A");
    Ref<Object> ra = a;
    e.destroy(a, 0.5f);
    e.setTimeScale(0.5f);
    int frames = 0;
    // The cap ends the loop if the object is never removed. Each frame adds 1/60 s times 0.5, or
    // 1/120 game second, so the 0.5 s delay takes 60 frames.
    while (ra && frames < 200) {
        e.frame(1.0 / 60.0);
        ++frames;
    }
    // 0.5 game seconds at half speed: one real second.
    EXPECT_EQ(frames, 60);
}

TEST(Lifecycle, ReparentingKeepsWorldPosition) {
    EngineCore e;
    auto& p = e.createObject("P");
    p.setPosition({10, 5, 0});
    p.setLocalRotation(90);
    p.setLocalScale({2, 2, 1});
    auto& c = e.createObject("C");
    c.setPosition({12, 5, 0});
    // The local position is derived from the kept world position: the offset from the parent is
    // (2, 0), turning it back by 90 degrees gives (0, -2), and dividing by the scale of 2 gives
    // (0, -1).
    c.setParent(&p, true);
    EXPECT_NEAR(c.position().x, 12, 1e-4);
    EXPECT_NEAR(c.position().y, 5, 1e-4);
    EXPECT_NEAR(c.localPosition().x, 0, 1e-4);
    EXPECT_NEAR(c.localPosition().y, -1, 1e-4);
    // Detaching must undo the parent's rotation and scale as well, so the world rotation is still
    // 0 and not 90.
    c.setParent(nullptr, true);
    EXPECT_NEAR(c.position().x, 12, 1e-4);
    EXPECT_NEAR(c.rotation(), 0, 1e-4);
}

TEST(Lifecycle, SiblingOrderAndPaths) {
    EngineCore e;
    auto& root = e.createObject("Level");
    auto& a = e.createObject("Dot", &root);
    auto& b = e.createObject("Dot", &root);
    auto& c = e.createObject("Wall", &root);
    EXPECT_EQ(e.pathOf(a), "Level/Dot");
    EXPECT_EQ(e.pathOf(b), "Level/Dot[1]");
    c.setSiblingIndex(0);
    EXPECT_EQ(root.child(0), &c);
    // The number is the place among all siblings, not among those of the same name: Wall is now 0,
    // the first Dot 1 and b 2. A path kept as text can therefore stop naming the same object once
    // siblings move.
    EXPECT_EQ(e.pathOf(b), "Level/Dot[2]");
    EXPECT_EQ(e.find("Level/Dot[2]"), &b);
    EXPECT_EQ(e.find("Level/Wall"), &c);
}

TEST(Lifecycle, FlipMirrorsChildWorldPositions) {
    EngineCore e;
    auto& enemy = e.createObject("Enemy");
    enemy.setPosition({5, 0, 0});
    auto& weapon = e.createObject("Weapon", &enemy);
    weapon.setLocalPosition({1, 0.5f, 0});
    EXPECT_NEAR(weapon.position().x, 6, 1e-5);
    Vec3 s = enemy.localScale();
    // Negating x mirrors the child about the parent: 5 + 1 = 6 becomes 5 - 1 = 4, while y stays at
    // 0.5. One negative axis also makes the determinant negative.
    enemy.setLocalScale({-s.x, s.y, s.z});
    EXPECT_NEAR(weapon.position().x, 4, 1e-5);
    EXPECT_NEAR(weapon.position().y, 0.5, 1e-5);
    EXPECT_LT(weapon.worldMatrix().determinant(), 0);
}

namespace {
struct LateOnly : Component {
    int late = 0;
    void lateUpdate() override { ++late; }
};
QF_REGISTER(LateOnly)
// Inherits its base's frame tick without declaring one.
struct TracerKind : Tracer {};
QF_REGISTER(TracerKind)
struct Quiet : Component {};
QF_REGISTER(Quiet)
struct AfterOnly : Component {
    int after = 0;
    void afterPhysics() override { ++after; }
};
QF_REGISTER(AfterOnly)
struct ExitOnly : Component {
    int exits = 0;
    void onCollisionExit(const Contact&) override { ++exits; }
};
QF_REGISTER(ExitOnly)
struct TriggerStays : Component {
    // The bodies are empty because only the fact of overriding counts: it sets the bits in
    // contactHooks.
    void onTriggerEnter(const Contact&) override {}
    void onTriggerStay(const Contact&) override {}
};
QF_REGISTER(TriggerStays)
}  // namespace

// The engine calls a per-step hook only for types that override it, here or in a base between.
TEST(Lifecycle, PerStepHooksOnlyForTypesThatOverrideThem) {
    struct Case {
        const char* type;
        bool fixed, update, after, late;
        // A mask made of contactHookBit values. The first argument is true for trigger hooks and
        // false for collision hooks, and the second picks the phase, with 0 for enter, 1 for stay
        // and 2 for exit. TriggerStays overrides two hooks, so it expects two bits.
        int contact;
    } cases[] = {
        {"Tracer", true, true, false, true, 0},
        {"TracerKind", true, true, false, true, 0},
        {"LateOnly", false, false, false, true, 0},
        {"AfterOnly", false, false, true, false, 0},
        {"Quiet", false, false, false, false, 0},
        {"ExitOnly", false, false, false, false, contactHookBit(false, 2)},
        {"TriggerStays", false, false, false, false, contactHookBit(true, 0) | contactHookBit(true, 1)},
    };
    for (const Case& c : cases) {
        const TypeInfo* t = Registry::types().find(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        EXPECT_EQ(t->hasFixedUpdate, c.fixed) << c.type;
        EXPECT_EQ(t->hasUpdate, c.update) << c.type;
        EXPECT_EQ(t->hasAfterPhysics, c.after) << c.type;
        EXPECT_EQ(t->hasLateUpdate, c.late) << c.type;
        EXPECT_EQ(t->contactHooks, c.contact) << c.type;
    }
    // Components added to a live object and removed again join and leave the hook lists.
    EngineCore e;
    std::vector<std::string> trace;
    auto& o = e.createObject("A");
    auto& late = o.addComponent<LateOnly>();
    auto& after = o.addComponent<AfterOnly>();
    auto& kind = o.addComponent<TracerKind>();
    kind.trace = &trace;
    // No step length is set here, so the default of 0.02 gives one physics step per frame, and
    // afterPhysics is counted once in each.
    e.frame(0.02);
    e.frame(0.02);
    EXPECT_EQ(late.late, 2);
    EXPECT_EQ(after.after, 2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "t.update"), 2);
    // The component still ticks in the frame that removes it, so the count goes from 2 to 3 and
    // stays there in the frame after. The reference kind must not be used once that frame has
    // ended.
    e.destroy(kind);  // at the end of this frame
    e.frame(0.02);
    e.frame(0.02);
    EXPECT_EQ(late.late, 4);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "t.update"), 3);
}

// The systems' per-frame hooks go to the systems that override them (here or in a base between), in the
// order the systems were added, every frame and every physics step.
TEST(Lifecycle, SystemHooksReachTheSystemsThatOverrideThem) {
    struct Named : EngineSystem {
        std::vector<std::string>* trace;
        std::string name;
        Named(std::vector<std::string>& t, std::string n) : trace(&t), name(std::move(n)) {}
        void put(const char* hook) { trace->push_back(name + "." + hook); }
    };
    struct Ends : Named {
        using Named::Named;
        void beginFrame(EngineCore&) override { put("begin"); }
        void endFrame(EngineCore&) override { put("end"); }
    };
    struct Draws : Named {
        using Named::Named;
        void render(EngineCore&) override { put("render"); }
    };
    struct Steps : Named {
        using Named::Named;
        void physicsStep(EngineCore&, float) override { put("step"); }
        void beginFrame(EngineCore&) override { put("begin"); }
    };
    struct EndsAndDraws : Ends {
        using Ends::Ends;
        void render(EngineCore&) override { put("render"); }
    };
    std::vector<std::string> trace;
    EngineCore e;
    e.addSystem(std::make_unique<Ends>(trace, "a"));
    // Overrides no hook, so its name must not turn up in the trace.
    e.addSystem(std::make_unique<Named>(trace, "quiet"));
    e.addSystem(std::make_unique<Draws>(trace, "b"));
    e.addSystem(std::make_unique<Steps>(trace, "c"));
    e.addSystem(std::make_unique<EndsAndDraws>(trace, "d"));
    // Phases come first and the order of adding applies within each: all begins, then both physics
    // steps, then renders, then ends. System d begins and ends through the overrides it inherits
    // from Ends.
    const std::vector<std::string> frame = {"a.begin",  "c.begin",  "d.begin", "c.step", "c.step",
                                            "b.render", "d.render", "a.end",   "d.end"};
    for (int i = 0; i < 3; ++i) {
        trace.clear();
        e.frame(0.04);  // two steps of 0.02
        EXPECT_EQ(trace, frame) << "frame " << i;
    }
}

namespace {
// In its start, enables the objects it is given: one made before it, one after.
struct Enabler : Tracer {
    // Plain pointers, so the objects must still exist when start runs.
    std::vector<Object*> wake;
    void start() override {
        // Records its own start before waking the others, so the trace shows the cause ahead of
        // its effects.
        Tracer::start();
        for (Object* o : wake) o->setActive(true);
    }
};
QF_REGISTER(Enabler)
}  // namespace

// Start calls go in creation order: a component enabled by another's start starts in the same pass when
// it was made after that one, and at the next pass otherwise; one disabled before its start waits for its
// next enabling.
TEST(Lifecycle, StartsInCreationOrderWhateverEnablesThem) {
    std::vector<std::string> trace;
    EngineCore e;
    auto& early = e.createObject("Early");
    early.setActive(false);
    addTracer(early, trace, "early");
    auto& host = e.createObject("Host");
    auto& enabler = host.addComponent<Enabler>();
    enabler.trace = &trace;
    enabler.id = "enabler";
    auto& late = e.createObject("Late");
    late.setActive(false);
    addTracer(late, trace, "late");
    auto& paused = e.createObject("Paused");
    addTracer(paused, trace, "paused").setEnabled(false);
    // Enabled and disabled again before any frame runs: having been enabled once must not leave a
    // start call pending for a component that is now off.
    paused.getComponent<Tracer>()->setEnabled(true);
    paused.getComponent<Tracer>()->setEnabled(false);
    enabler.wake = {&late, &early};
    trace.clear();
    e.setPhysicsStep(0.02f);
    e.frame(0.01);  // no physics step: the two start passes run back to back
    auto starts = [&] {
        std::vector<std::string> out;
        for (auto& t : trace)
            if (t.ends_with(".start")) out.push_back(t);
        return out;
    };
    // The first pass reaches enabler, whose start wakes both objects. Late was made after it, so
    // the same pass still gets to it; early was made before it and has been passed over, so it
    // starts in the second pass.
    EXPECT_EQ(starts(), (std::vector<std::string>{"enabler.start", "late.start", "early.start"}));
    trace.clear();
    e.frame(0.01);
    EXPECT_TRUE(starts().empty());
    // The start that was held back is delivered now, and only this one, since the other components
    // have already had theirs.
    paused.getComponent<Tracer>()->setEnabled(true);
    e.frame(0.01);
    EXPECT_EQ(starts(), (std::vector<std::string>{"paused.start"}));
}

namespace {
// A tracer that, in the frame it is armed for, runs an action from its update or its first physics step.
struct Switch : Tracer {
    std::function<void()> act;
    bool inFixed = false;
    void fire() {
        // Empties act before calling it, so the action runs once even though fixedUpdate comes
        // twice per frame. The callable lives on as a temporary until the call returns.
        if (act) std::exchange(act, nullptr)();
    }
    void update() override {
        Tracer::update();
        if (!inFixed) fire();
    }
    void fixedUpdate() override {
        Tracer::fixedUpdate();
        if (inFixed) fire();
    }
};
QF_REGISTER(Switch)
}  // namespace

// The frame remembers which hooked components tick; whatever changes that, between frames or by a hook in
// the middle of a walk, is seen at once, in the order a check before each call would give.
TEST(Lifecycle, HookWalksSeeChangesAtOnceAndInOrder) {
    // The cases are lambdas without captures, so that they convert to plain function pointers;
    // whatever they change has to be reached through this struct.
    struct World {
        EngineCore e;
        std::vector<std::string> trace;
        Tracer *z, *b, *c, *d;
    };
    using Act = void (*)(World&);
    // Letters are component ids in call order, with the two physics steps run together after F. In
    // the first case, a disables c during update: both steps were complete, but U and L lack c.
    // Disabling z there leaves U whole, because z has already ticked, and only L loses it. The
    // added n joins no walk until the next frame, and then comes last because it was created last,
    // although it sits on b's object.
    struct Case {
        const char* name;
        bool inFixed;
        Act before;  // between frames, before the armed one
        Act act;     // during the armed frame, by "a"
        // The armed frame's and the next one's walks: both physics steps, the frame ticks, the late ticks.
        const char *armed, *next;
    } cases[] = {
        {"a later one disabled", false, nullptr, [](World& w) { w.c->setEnabled(false); },
         "F zabcdzabcd U zabd L zabd", "F zabdzabd U zabd L zabd"},
        {"a later one enabled again", false, [](World& w) { w.c->setEnabled(false); },
         [](World& w) { w.c->setEnabled(true); }, "F zabdzabd U zabcd L zabcd",
         "F zabcdzabcd U zabcd L zabcd"},
        {"a later object turned off", false, nullptr, [](World& w) { w.d->object().setActive(false); },
         "F zabcdzabcd U zabc L zabc", "F zabczabc U zabc L zabc"},
        {"a later object turned on again", false, [](World& w) { w.b->object().setActive(false); },
         [](World& w) { w.b->object().setActive(true); }, "F zacdzacd U zabcd L zabcd",
         "F zabcdzabcd U zabcd L zabcd"},
        {"an earlier one disabled", false, nullptr, [](World& w) { w.z->setEnabled(false); },
         "F zabcdzabcd U zabcd L abcd", "F abcdabcd U abcd L abcd"},
        {"a component added", false, nullptr, [](World& w) { addTracer(w.b->object(), w.trace, "n"); },
         "F zabcdzabcd U zabcd L zabcd", "F zabcdnzabcdn U zabcdn L zabcdn"},
        {"disabled between frames", false, [](World& w) { w.b->setEnabled(false); }, nullptr,
         "F zacdzacd U zacd L zacd", "F zacdzacd U zacd L zacd"},
        {"turned off between frames", false, [](World& w) { w.c->object().setActive(false); }, nullptr,
         "F zabdzabd U zabd L zabd", "F zabdzabd U zabd L zabd"},
        {"a later one disabled in a physics step", true, nullptr, [](World& w) { w.c->setEnabled(false); },
         "F zabdzabd U zabd L zabd", "F zabdzabd U zabd L zabd"},
        {"an earlier one disabled in a physics step", true, nullptr, [](World& w) { w.z->setEnabled(false); },
         "F zabcdabcd U abcd L abcd", "F abcdabcd U abcd L abcd"},
    };
    for (const Case& k : cases) {
        World w;
        auto add = [&](const char* id) { return &addTracer(w.e.createObject(id), w.trace, id); };
        // Creation order sets the walk order, so z must be made before a, and b, c and d after it,
        // for "earlier" and "later" in the case names to hold.
        w.z = add("z");
        auto& a = w.e.createObject("a").addComponent<Switch>();
        a.trace = &w.trace;
        a.id = "a";
        a.inFixed = k.inFixed;
        w.b = add("b");
        w.c = add("c");
        w.d = add("d");
        w.e.setPhysicsStep(0.01f);
        // These frames get the start calls done and the walks settled before anything is changed.
        w.e.frame(0.02);
        w.e.frame(0.02);
        if (k.before) {
            k.before(w);
            // Lets the earlier change take full effect, so the armed frame starts from a settled
            // state.
            w.e.frame(0.02);
        }
        // Captures by reference are enough, as w and k both outlive the frames run below. Without
        // an act, the switch behaves as a plain tracer.
        if (k.act) a.act = [&w, &k] { k.act(w); };
        auto walks = [&] {
            std::string out;
            // Regroups the trace by hook, keeping the call order inside each group. Other entries,
            // such as awake, enable and start, are left out.
            for (auto [hook, mark] : {std::pair{".fixed", "F "}, {".update", " U "}, {".late", " L "}}) {
                out += mark;
                for (auto& t : w.trace)
                    if (t.ends_with(hook)) out += t.substr(0, t.find('.'));
            }
            return out;
        };
        // The second round runs with act already emptied, so it shows that the change lasts and is
        // not applied again.
        for (const char* expected : {k.armed, k.next}) {
            w.trace.clear();
            w.e.frame(0.02);  // two physics steps
            EXPECT_EQ(walks(), expected) << k.name;
        }
    }
}
