#include "platform/Animator.h"

#include <cmath>
#include <set>

#include "engine/core/AnimatorController.h"
#include "engine/core/EngineCore.h"
#include "engine/core/JsonText.h"
#include "platform/Registry.h"

namespace qf {

QF_REGISTER(Animator)

void Animator::reflect(TypeBuilder<Animator>& t) {
    QF_FIELDS(t, controller, speed, state);
    // Scripted calls hand over owned strings; game code passes literals straight to the views.
    t.op("setBool", &Animator::opSetBool);
    t.op("setFloat", &Animator::opSetFloat);
    t.op("setTrigger", &Animator::opSetTrigger);
    t.op("resetTrigger", &Animator::opResetTrigger);
    QF_OP(t, Play);
}

namespace {

// Where a binding writes, found by path on first use and again when its target leaves the subtree.
struct BindingSlot {
    Ref<Object> target;
    Ref<Component> component;
    uint64_t epoch = 0;  // the hierarchy epoch at which target was last found under the animator
    const FieldInfo* field = nullptr;
    bool written = false;
    AnimValue last;  // what was last written to a field, so unchanged values are not written again
    // The key the last sample of the current (0) and the faded-from (1) track fell on: clocks mostly
    // move forward a little, so the next search starts there.
    uint32_t keyHint[2] = {0, 0};
};

// What a tick outside a cross-fade reads for a track of a state, in one cache line: for a transform
// track the binding's object, and the answer the track gives anywhere in [from, to) (on key a, or between
// keys a and b), so that the tick reads neither the track, the binding, the slot above nor the keys
// until the clock leaves the span. A state's slots sit together, in its tracks' order.
struct alignas(64) HotSlot {
    Object* target = nullptr;  // good while gen is the runtime's targetsGen
    double from = 0, to = 0;
    float keyTime = 0, gap = 0;  // key a's time, and key b's less that
    float a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    uint32_t gen = 0;
    uint8_t prop = 0;   // the binding's AnimProperty
    uint8_t flags = 0;  // kBetween, kHasZ
    static constexpr uint8_t kBetween = 1, kHasZ = 2;
};
static_assert(sizeof(HotSlot) == 64);

struct PendingEvent {
    int state;
    int event;
};

constexpr int kMaxEventsPerTick = 64;

struct NoPaths : LoadContext {
    Object* resolve(const std::string&) override { return nullptr; }
};
struct NoDumpPaths : DumpContext {
    std::string pathOf(const Object&) override { return {}; }
};

bool isWithin(const Object* o, const Object* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}

// Where a track is at a time: on key i, or between keys i and i + 1 at fraction f.
struct KeyPos {
    size_t i = 0;
    float f = 0;
    bool between = false;
};

// The last key at or before `at` (keys are in time order), which the last key is past, searched for
// from the hint either way.
size_t seek(const AnimKey* k, size_t last, double at, uint32_t& hint) {
    size_t i = std::min(size_t(hint), last - 1);
    if (k[i].time <= at)
        while (k[i + 1].time <= at) ++i;
    else
        while (i > 0 && !(k[i].time <= at)) --i;
    hint = uint32_t(i);
    return i;
}

inline KeyPos locate(const AnimTrack& t, double at, uint32_t& hint) {
    const AnimKey* k = t.keys.data();
    const size_t last = t.keys.size() - 1;
    if (at <= k[0].time) return {};
    // Mostly still between the two keys of the tick before.
    size_t i = hint;
    if (!(i < last && k[i].time <= at && at < k[i + 1].time)) {
        if (at >= k[last].time || last == 0) return {last};
        i = seek(k, last, at, hint);
    }
    if (t.step) return {i};
    float span = k[i + 1].time - k[i].time;
    return {i, span > 0 ? float((at - k[i].time) / span) : 1.f, true};
}

// Fills `hot` with the answer of the current state's track at `at` (locate's, through the hint), and
// the span of clocks it holds for: before the first key, between two keys (past the first), or at and
// past the last.
void refill(HotSlot& hot, const AnimTrack& t, double at, uint32_t& hint) {
    const AnimKey* k = t.keys.data();
    const size_t last = t.keys.size() - 1;
    KeyPos p = locate(t, at, hint);
    const double pastFirst = std::nextafter(double(k[0].time), INFINITY);
    if (p.i == 0 && !p.between && at <= k[0].time) {
        hot.from = -INFINITY, hot.to = pastFirst;
    } else if (p.i == last) {
        hot.from = std::max(double(k[last].time), pastFirst), hot.to = INFINITY;
    } else {
        hot.from = std::max(double(k[p.i].time), pastFirst), hot.to = k[p.i + 1].time;
    }
    const AnimValue& a = k[p.i].value;
    for (int c = 0; c < 3; ++c) hot.a[c] = a.v[c];
    int n = a.n;
    hot.flags = 0;
    if (p.between) {
        const AnimValue& b = k[p.i + 1].value;
        for (int c = 0; c < 3; ++c) hot.b[c] = b.v[c];
        n = std::min(a.n, b.n);
        hot.keyTime = k[p.i].time;
        hot.gap = k[p.i + 1].time - k[p.i].time;
        hot.flags |= HotSlot::kBetween;
    }
    if (n >= 3) hot.flags |= HotSlot::kHasZ;
}

void sampleTrack(const AnimTrack& t, double at, AnimValue& out, uint32_t& hint) {
    const auto& k = t.keys;
    KeyPos p = locate(t, at, hint);
    if (p.between) {
        const AnimValue& a = k[p.i].value;
        const AnimValue& b = k[p.i + 1].value;
        out.n = std::min(a.n, b.n);
        for (int c = 0; c < 4; ++c) out.v[c] = lerp(a.v[c], b.v[c], p.f);
        out.flag = a.flag;
        return;
    }
    const AnimValue& v = k[p.i].value;
    out.n = v.n;
    for (int c = 0; c < 4; ++c) out.v[c] = v.v[c];
    out.flag = v.flag;
    if (out.text != v.text) out.text = v.text;
}

void blendInto(AnimValue& a, const AnimValue& b, float w, AnimValueKind kind) {
    if (kind == AnimValueKind::Flag || kind == AnimValueKind::Text) {
        if (w >= 0.5f) {
            a.flag = b.flag;
            if (a.text != b.text) a.text = b.text;
        }
        return;
    }
    a.n = std::min(a.n, b.n);
    for (int c = 0; c < 4; ++c) a.v[c] = lerp(a.v[c], b.v[c], w);
}

bool sameValue(const AnimValue& a, const AnimValue& b, AnimValueKind kind) {
    switch (kind) {
        case AnimValueKind::Flag:
            return a.flag == b.flag;
        case AnimValueKind::Text:
            return a.text == b.text;
        default:
            for (int c = 0; c < 4; ++c)
                if (a.v[c] != b.v[c]) return false;
            return a.n == b.n;
    }
}

Json toJson(const AnimValue& v, AnimValueKind kind) {
    switch (kind) {
        case AnimValueKind::Number:
            return v.v[0];
        case AnimValueKind::Flag:
            return v.flag;
        case AnimValueKind::Text:
            return v.text;
        case AnimValueKind::Colour:
            return Json::array({v.v[0], v.v[1], v.v[2], v.v[3]});
        case AnimValueKind::Vector:
            return Json::array({v.v[0], v.v[1], v.v[2]});
    }
    return nullptr;
}

bool fromJson(const Json& j, AnimValueKind kind, AnimValue& out) {
    switch (kind) {
        case AnimValueKind::Number:
            if (!j.is_number()) return false;
            out.v[0] = checkedFloatOr(j, NAN);
            out.n = 1;
            return std::isfinite(out.v[0]);
        case AnimValueKind::Flag:
            if (!j.is_boolean()) return false;
            out.flag = j.get<bool>();
            return true;
        case AnimValueKind::Text:
            if (!j.is_string()) return false;
            out.text = j.get<std::string>();
            return true;
        case AnimValueKind::Colour:
        case AnimValueKind::Vector:
            if (!j.is_array() || j.size() < 2 || j.size() > 4) return false;
            out.n = int(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                out.v[i] = j[i].is_number() ? checkedFloatOr(j[i], NAN) : 0.f;
                if (!std::isfinite(out.v[i])) return false;
            }
            return true;
    }
    return false;
}

}  // namespace

// What every tick reads comes first, in three cache lines; the rest is for loads, cross-fades and
// messages.
struct alignas(64) AnimatorRuntime {
    std::shared_ptr<const AnimatorController> ctrl;
    std::string loadedName;  // the controller name ctrl was read for
    int current = -1;
    // The state, cross-fade and parameters at which no transition was ready: none is while they stay
    // so, unless one waits for an exit time.
    int idleState = -1;
    double time = 0;                    // seconds into the current state
    Fresh<std::vector<HotSlot>> hot;    // per track of each state (AnimState::trackBase)
    std::vector<PendingEvent> pending;  // this tick's events, fired after the pose
    double prevTime = 0;                // the current state's clock before this tick's step
    double cursor = 0;                  // its events up to here have fired
    double passes = 0;                  // whole passes of the current state's clock, as last found
    uint64_t paramsVersion = 0;         // bumped whenever a parameter changes
    uint64_t idleParams = 0;
    // The hierarchy epoch and structure version the hot targets were found at: while both hold, no
    // target has left the subtree or been removed. Past them targetsGen moves on, which drops them all.
    uint64_t seenEpoch = 0, seenStructure = 0;
    uint32_t targetsGen = 1;
    // The engine of the animator's object (which never changes), kept here so that a tick does not read
    // it from the far end of the object; set when the controller is loaded.
    Fresh<const EngineCore*> engine = nullptr;
    bool cursorInclusive = true;
    bool fading = false;
    bool idleFading = false;

    std::string failedName;  // a name that failed to load: not tried again
    std::vector<float> params;
    bool sourceLive = false;  // false after an interruption: fade from the frozen pose instead
    int source = -1;
    double sourceTime = 0;
    double sourceCursor = 0;
    float fadeElapsed = 0;
    float fadeDuration = 0;
    std::vector<AnimValue> snapshot;  // the pose when the fade began
    std::vector<char> snapshotValid;
    Fresh<std::vector<BindingSlot>> slots;
    std::vector<AnimValue> scratchA, scratchB;
    Fresh<std::set<std::string>> warned;

    void setParam(size_t i, float v) {
        if (params[i] != v) ++paramsVersion;
        params[i] = v;
    }
};

namespace {

// Empty slots for every binding of the loaded controller: their targets are found on first use.
void resetSlots(AnimatorRuntime& r) {
    const auto& bindings = r.ctrl->bindings;
    r.slots.assign(bindings.size(), {});
    r.hot.clear();
    for (const AnimState& s : r.ctrl->states)
        for (const AnimTrack& t : s.tracks)
            r.hot.emplace_back().prop = uint8_t(bindings[size_t(t.binding)].property);
}

}  // namespace

Animator::Animator() = default;
Animator::Animator(const Animator& o) = default;
Animator::~Animator() = default;

void Animator::warnOnce(const std::string& key, const std::string& text) const {
    if (!rt_->warned.insert(key).second) return;
    std::string where = object().inScene() ? engine().pathOf(object()) : object().name();
    engine().log().engineWarning("Animator on " + where + ": " + text);
}

const AnimatorController* Animator::loaded() const {
    const AnimatorRuntime& r = *rt_;
    return r.ctrl && sameName(r.loadedName, controller) ? r.ctrl.get() : nullptr;
}

// Inline everywhere: every tick and every setter asks it first.
[[gnu::always_inline]] inline bool Animator::ensureLoaded(bool quietIfUnset) {
    AnimatorRuntime& r = *rt_;
    // Slots are empty only in a fresh copy (or when there is nothing to animate).
    if (r.ctrl && (!r.hot.empty() || r.ctrl->bindings.empty()) && sameName(r.loadedName, controller))
        return true;
    return load(quietIfUnset);
}

bool Animator::load(bool quietIfUnset) {
    AnimatorRuntime& r = *rt_;
    r.engine = &core(engine());
    if (r.ctrl && sameName(r.loadedName, controller)) {
        resetSlots(r);  // a copy, which finds its own targets
        return true;
    }
    if (controller.empty()) {
        if (!quietIfUnset) warnOnce("controller", "no animation file set (field \"controller\")");
        return false;
    }
    if (r.failedName == controller) return false;
    std::shared_ptr<const AnimatorController> c;
    if (std::string err = core(engine()).animatorController(controller, c); !err.empty()) {
        r.failedName = controller;
        std::string where = object().inScene() ? engine().pathOf(object()) : object().name();
        engine().log().engineError("Animator on " + where + ": " + err);
        return false;
    }
    bool first = !r.ctrl;
    r.ctrl = c;
    r.loadedName = controller;
    r.fading = false;
    r.params.clear();
    for (const AnimParam& p : c->params) r.params.push_back(p.defaultValue);
    ++r.paramsVersion;
    resetSlots(r);
    r.snapshot.assign(c->bindings.size(), {});
    r.snapshotValid.assign(c->bindings.size(), 0);
    r.scratchA.assign(c->bindings.size(), {});
    r.scratchB.assign(c->bindings.size(), {});
    int start = c->defaultState;
    if (!state.empty()) {
        int s = c->findState(state);
        if (s >= 0)
            start = s;
        else if (first)
            warnOnce("state:" + state, c->file + " has no state \"" + state + "\"; starting in \"" +
                                           c->states[size_t(start)].name + "\"");
    }
    r.current = start;
    r.time = r.cursor = 0;
    r.cursorInclusive = true;
    state = c->states[size_t(start)].name;
    return true;
}

bool Animator::hasController() const {
    return loaded() != nullptr;
}

int Animator::paramIndex(const AnimatorController* ctrl, std::string_view name, int wantType) const {
    if (!ctrl) return -1;
    const AnimatorController& c = *ctrl;
    int i = c.findParam(name);
    if (i < 0) {
        const std::string n(name);
        warnOnce("param:" + n, c.file + " has no parameter \"" + n + "\"");
        return -1;
    }
    AnimParamType t = c.params[size_t(i)].type;
    bool ok = wantType < 0 ? (t == AnimParamType::Bool || t == AnimParamType::Trigger) : int(t) == wantType;
    if (!ok) {
        static const char* names[] = {"a bool", "a float", "a trigger"};
        const std::string n(name);
        warnOnce("type:" + n, "parameter \"" + n + "\" of " + c.file + " is " + names[int(t)]);
        return -1;
    }
    return i;
}

// Past a true ensureLoaded() the controller is there to look the name up in.
void Animator::setBool(std::string_view name, bool value) {
    if (!ensureLoaded()) return;
    if (int i = paramIndex(rt_->ctrl.get(), name, int(AnimParamType::Bool)); i >= 0)
        rt_->setParam(size_t(i), value ? 1.f : 0.f);
}
void Animator::setFloat(std::string_view name, float value) {
    if (!ensureLoaded()) return;
    if (int i = paramIndex(rt_->ctrl.get(), name, int(AnimParamType::Float)); i >= 0)
        rt_->setParam(size_t(i), value);
}
// A name not found is looked up (and warned about) again on every call, as by name: only a found one is
// kept, for the file it was found in, which the handle holds on to so no other file can take its place.
int Animator::paramIndex(AnimatorParam& p, int wantType) const {
    const std::shared_ptr<const AnimatorController>& ctrl = rt_->ctrl;
    if (p.in_ == ctrl && p.type_ == wantType) return p.index_;
    int i = paramIndex(ctrl.get(), p.name_, wantType);
    if (i >= 0) p.in_ = ctrl, p.index_ = i, p.type_ = wantType;
    return i;
}
void Animator::setBool(AnimatorParam& p, bool value) {
    if (!ensureLoaded()) return;
    if (int i = paramIndex(p, int(AnimParamType::Bool)); i >= 0) rt_->setParam(size_t(i), value ? 1.f : 0.f);
}
void Animator::setFloat(AnimatorParam& p, float value) {
    if (!ensureLoaded()) return;
    if (int i = paramIndex(p, int(AnimParamType::Float)); i >= 0) rt_->setParam(size_t(i), value);
}
void Animator::setTrigger(std::string_view name) {
    if (!ensureLoaded()) return;
    if (int i = paramIndex(rt_->ctrl.get(), name, int(AnimParamType::Trigger)); i >= 0)
        rt_->setParam(size_t(i), 1.f);
}
void Animator::resetTrigger(std::string_view name) {
    if (!ensureLoaded()) return;
    if (int i = paramIndex(rt_->ctrl.get(), name, int(AnimParamType::Trigger)); i >= 0)
        rt_->setParam(size_t(i), 0.f);
}
void Animator::opSetBool(std::string name, bool value) {
    setBool(name, value);
}
void Animator::opSetFloat(std::string name, float value) {
    setFloat(name, value);
}
void Animator::opSetTrigger(std::string name) {
    setTrigger(name);
}
void Animator::opResetTrigger(std::string name) {
    resetTrigger(name);
}
bool Animator::getBool(const std::string& name) const {
    int i = paramIndex(loaded(), name, -1);
    return i >= 0 && rt_->params[size_t(i)] > 0.5f;
}
float Animator::getFloat(const std::string& name) const {
    int i = paramIndex(loaded(), name, int(AnimParamType::Float));
    return i >= 0 ? rt_->params[size_t(i)] : 0.f;
}

void Animator::Play(std::string stateName) {
    if (!ensureLoaded()) return;
    AnimatorRuntime& r = *rt_;
    int s = r.ctrl->findState(stateName);
    if (s < 0) {
        warnOnce("state:" + stateName, r.ctrl->file + " has no state \"" + stateName + "\"");
        return;
    }
    r.fading = false;
    r.current = s;
    r.time = r.cursor = 0;
    r.cursorInclusive = true;
    state = r.ctrl->states[size_t(s)].name;
}

float Animator::stateTime() const {
    return loaded() ? float(rt_->time) : 0.f;
}

float Animator::normalizedTime() const {
    const AnimatorController* c = loaded();
    if (!c) return 0;
    float len = c->states[size_t(rt_->current)].length;
    return len > 0 ? float(rt_->time / len) : 1.f;
}

bool Animator::inTransition() const {
    return loaded() && rt_->fading;
}

void Animator::awake() {
    ensureLoaded(true);
}

// The engine kept in the runtime, or the object's before a load keeps it (a copy of one with nothing
// to animate keeps none).
const EngineCore& Animator::engineCore() const {
    const EngineCore* kept = rt_->engine;
    return kept ? *kept : core(engine());
}

void Animator::lateUpdate() {
    advance(engineCore().time().deltaTime);
}

namespace {

// Every pass of the state's events through (from, to] (or [from, to] right after entering it).
void collectEvents(const AnimState& st, int stateIndex, double from, double to, bool inclusive,
                   std::vector<PendingEvent>& out) {
    if (st.events.empty() || to < from) return;
    auto inside = [&](double t) { return (inclusive ? t >= from : t > from) && t <= to; };
    int budget = kMaxEventsPerTick;
    if (!st.loop || st.length <= 0) {
        for (size_t e = 0; e < st.events.size() && budget > 0; ++e)
            if (inside(st.events[e].time)) out.push_back({stateIndex, int(e)}), --budget;
        return;
    }
    double len = st.length;
    for (double k = std::max(0.0, std::floor(from / len)); k * len <= to && budget > 0; k += 1)
        for (size_t e = 0; e < st.events.size() && budget > 0; ++e)
            if (inside(k * len + st.events[e].time)) out.push_back({stateIndex, int(e)}), --budget;
}

double normalized(const AnimState& st, double time) {
    return st.length > 0 ? time / st.length : 1.0;
}

}  // namespace

void Animator::advance(float dt) {
    if (!ensureLoaded()) return;
    AnimatorRuntime& r = *rt_;
    r.pending.clear();
    advanceTime(dt);
    takeTransition();
    writePose();
    if (!r.pending.empty()) fireEvents();
}

// The tick's steps below are called once each, from advance(), and kept in it: as calls they would
// each save registers and load the runtime again, for every animator every frame.

// The clock of the current state (and of the one it fades from), collecting the events it passes.
[[gnu::always_inline]] inline void Animator::advanceTime(float dt) {
    AnimatorRuntime& r = *rt_;
    const AnimatorController& c = *r.ctrl;
    double step = double(std::max(0.f, dt)) * double(std::max(0.f, speed));
    const AnimState* cur = &c.states[size_t(r.current)];
    r.prevTime = r.time;
    r.time += step * cur->speed;
    if (!cur->events.empty()) collectEvents(*cur, r.current, r.cursor, r.time, r.cursorInclusive, r.pending);
    r.cursor = r.time;
    r.cursorInclusive = false;
    if (r.fading) {
        r.fadeElapsed += float(step);
        if (r.sourceLive) {
            const AnimState& src = c.states[size_t(r.source)];
            r.sourceTime += step * src.speed;
            if (!src.events.empty())
                collectEvents(src, r.source, r.sourceCursor, r.sourceTime, false, r.pending);
            r.sourceCursor = r.sourceTime;
        }
        if (r.fadeElapsed >= r.fadeDuration) r.fading = false;
    }
}

// At most one transition a tick; any-state ones may interrupt a cross-fade.
[[gnu::always_inline]] inline void Animator::takeTransition() {
    AnimatorRuntime& r = *rt_;
    const AnimatorController& c = *r.ctrl;
    const AnimState* cur = &c.states[size_t(r.current)];
    if (!cur->waits && r.idleState == r.current && r.idleFading == r.fading &&
        r.idleParams == r.paramsVersion)
        return;
    // Any-state ones come first; the current state's own only outside a cross-fade.
    const size_t count = r.fading ? c.anyCount : cur->exits.size();
    for (size_t i = 0; i < count; ++i) {
        const AnimTransition& t = c.transitions[size_t(cur->exits[i])];
        if (t.from == AnimTransition::kAnyState && !t.toSelf && t.to == r.current) continue;
        if (t.exitTime) {
            double nt = normalized(*cur, r.time);
            double et = *t.exitTime;
            if (nt < et) continue;
            if (cur->loop && et < 1 && nt >= 1) {
                bool crossed = std::floor(nt - et) > std::floor(normalized(*cur, r.prevTime) - et);
                if (!crossed && nt - std::floor(nt) < et) continue;
            }
        }
        bool met = true;
        for (const AnimCondition& k : t.conditions) {
            float p = r.params[size_t(k.param)];
            switch (k.op) {
                case AnimConditionOp::Trigger:
                    met = p > 0.5f;
                    break;
                case AnimConditionOp::Equals:
                    met = (p > 0.5f) == (k.value > 0.5f);
                    break;
                case AnimConditionOp::NotEquals:
                    met = (p > 0.5f) != (k.value > 0.5f);
                    break;
                case AnimConditionOp::Greater:
                    met = p > k.value;
                    break;
                case AnimConditionOp::Less:
                    met = p < k.value;
                    break;
            }
            if (!met) break;
        }
        if (!met) continue;
        enter(t);
        return;
    }
    r.idleState = r.current;
    r.idleFading = r.fading;
    r.idleParams = r.paramsVersion;
}

void Animator::enter(const AnimTransition& t) {
    AnimatorRuntime& r = *rt_;
    const AnimatorController& c = *r.ctrl;
    for (const AnimCondition& k : t.conditions)
        if (k.op == AnimConditionOp::Trigger) r.setParam(size_t(k.param), 0);
    if (t.duration > 0) {
        // The pose now is where every cross-faded property starts from.
        for (size_t b = 0; b < c.bindings.size(); ++b) r.snapshotValid[b] = 0;
        for (size_t b = 0; b < c.bindings.size(); ++b) {
            const AnimBinding& bind = c.bindings[b];
            BindingSlot& slot = r.slots[b];
            Object* target = slot.target.get();
            if (!target || !isWithin(target, &object())) target = object().find(bind.path);
            if (!target) continue;
            AnimValue& v = r.snapshot[b];
            switch (bind.property) {
                case AnimProperty::Position: {
                    Vec3 p = target->localPosition();
                    v.v[0] = p.x, v.v[1] = p.y, v.v[2] = p.z, v.n = 3;
                    break;
                }
                case AnimProperty::Scale: {
                    Vec3 s = target->localScale();
                    v.v[0] = s.x, v.v[1] = s.y, v.v[2] = s.z, v.n = 3;
                    break;
                }
                case AnimProperty::Rotation:
                    v.v[0] = target->localRotation(), v.n = 1;
                    break;
                case AnimProperty::Active:
                    v.flag = target->activeSelf();
                    break;
                case AnimProperty::Field: {
                    Component* comp = findComponent(*target, bind.component);
                    const FieldInfo* f = comp ? comp->typeInfo().field(bind.field) : nullptr;
                    if (!f) continue;
                    NoDumpPaths none;
                    if (!fromJson(f->save(*comp, none), bind.kind, v)) continue;
                    break;
                }
            }
            r.snapshotValid[b] = 1;
        }
        r.sourceLive = !r.fading;
        r.source = r.current;
        r.sourceTime = r.time;
        r.sourceCursor = r.cursor;
        r.fading = true;
        r.fadeElapsed = 0;
        r.fadeDuration = t.duration;
    } else {
        r.fading = false;
    }
    r.current = t.to;
    const AnimState* cur = &c.states[size_t(r.current)];
    r.time = r.cursor = double(t.offset) * cur->length;
    r.cursorInclusive = true;
    state = cur->name;
    collectEvents(*cur, r.current, r.cursor, r.time, true, r.pending);
    r.cursorInclusive = false;
}

// Samples every bound property, blends a cross-fade, and writes what changed.
[[gnu::always_inline]] inline void Animator::writePose() {
    AnimatorRuntime& r = *rt_;
    const AnimatorController& c = *r.ctrl;
    const AnimState* cur = &c.states[size_t(r.current)];
    auto localTime = [](const AnimState& st, double t, double& passes) {
        if (st.length <= 0) return 0.0;
        double len = st.length;
        if (t >= 0 && t < len) return t;  // within the first pass, what fmod would give
        return st.loop ? loopTime(t, st.length, passes) : std::min(t, len);
    };
    const EngineCore& engineCore = this->engineCore();
    const uint64_t epoch = engineCore.hierarchyEpoch();
    Object& self = object();
    // The binding's object, or null (warned) when there is none at its path.
    auto targetOf = [&, epoch](BindingSlot& slot, size_t b) {
        Object* target = slot.target.get();
        // Only a change of parents anywhere can take a live target out from under the animator.
        if (slot.epoch == epoch && target) return target;
        if (!target || !isWithin(target, &self)) target = findTarget(b);
        if (target) slot.epoch = epoch;
        return target;
    };
    auto write = [&](BindingSlot& slot, size_t b, const AnimValue& value) {
        const AnimBinding& bind = c.bindings[b];
        Object* target = targetOf(slot, b);
        if (!target) return;
        switch (bind.property) {
            case AnimProperty::Position:
            case AnimProperty::Scale: {
                bool pos = bind.property == AnimProperty::Position;
                Vec3 now = pos ? target->localPosition() : target->localScale();
                Vec3 next{value.v[0], value.v[1], value.n >= 3 ? value.v[2] : now.z};
                if (next != now) pos ? target->setLocalPosition(next) : target->setLocalScale(next);
                break;
            }
            case AnimProperty::Rotation:
                if (target->localRotation() != value.v[0]) target->setLocalRotation(value.v[0]);
                break;
            case AnimProperty::Active:
                if (target->activeSelf() != value.flag) target->setActive(value.flag);
                break;
            case AnimProperty::Field: {
                Component* comp = slot.component.get();
                if (!comp || &comp->object() != target) {
                    comp = findComponent(*target, bind.component);
                    slot.component = comp;
                    slot.field = comp ? comp->typeInfo().field(bind.field) : nullptr;
                    slot.written = false;
                    if (!comp) {
                        warnOnce("comp:" + bind.label(), c.file + ": " + bind.label() + ": no " +
                                                             bind.component + " on " + target->name());
                        return;
                    }
                    if (!slot.field) {
                        warnOnce("field:" + bind.label(),
                                 c.file + ": " + bind.component + " has no field \"" + bind.field + "\"");
                        return;
                    }
                }
                if (!slot.field || (slot.written && sameValue(slot.last, value, bind.kind))) return;
                try {
                    NoPaths none;
                    slot.field->load(*comp, toJson(value, bind.kind), none);
                    slot.last = value;
                    slot.written = true;
                } catch (const ValueError& e) {
                    warnOnce("value:" + bind.label(), c.file + ": " + bind.label() + ": " + e.what());
                    slot.field = nullptr;
                }
                break;
            }
        }
    };

    if (!r.fading) {
        // Only the current state's tracks write, so only its bindings are visited; a transform track
        // works out just the components it writes, straight from its keys.
        const double at = localTime(*cur, r.time, r.passes);
        const uint64_t structure = engineCore.structureVersion();
        if (epoch != r.seenEpoch || structure != r.seenStructure) {
            r.seenEpoch = epoch, r.seenStructure = structure;
            if (++r.targetsGen == 0) {  // after 2^32 moves on, no old mark may pass for the new one
                r.targetsGen = 1;
                for (HotSlot& h : r.hot) h.gen = 0;
            }
        }
        const uint32_t gen = r.targetsGen;
        HotSlot* const hots = r.hot.data() + cur->trackBase;
        const size_t tracks = cur->tracks.size();
        for (size_t i = 0; i < tracks; ++i) {
            HotSlot& hot = hots[i];
            const AnimProperty prop = AnimProperty(hot.prop);
            if (prop == AnimProperty::Active || prop == AnimProperty::Field) {
                const AnimTrack& t = cur->tracks[i];
                const size_t b = size_t(t.binding);
                BindingSlot& slot = r.slots[b];
                AnimValue& value = r.scratchA[b];
                sampleTrack(t, at, value, slot.keyHint[0]);
                write(slot, b, value);
                continue;
            }
            Object* target = hot.target;
            if (hot.gen != gen || !target) {
                const size_t b = size_t(cur->tracks[i].binding);
                target = targetOf(r.slots[b], b);
                if (!target) continue;
                hot.target = target, hot.gen = gen;
            }
            if (!(hot.from <= at && at < hot.to)) {  // [0, 0) until the first fill
                const AnimTrack& t = cur->tracks[i];
                refill(hot, t, at, r.slots[size_t(t.binding)].keyHint[0]);
            }
            const bool between = hot.flags & HotSlot::kBetween;
            const float f = between ? (hot.gap > 0 ? float((at - hot.keyTime) / hot.gap) : 1.f) : 0.f;
            auto value = [&](int c) { return between ? lerp(hot.a[c], hot.b[c], f) : hot.a[c]; };
            if (prop == AnimProperty::Rotation) {
                float v = value(0);
                if (target->localRotation() != v) target->setLocalRotation(v);
                continue;
            }
            bool pos = prop == AnimProperty::Position;
            Vec3 now = pos ? target->localPosition() : target->localScale();
            Vec3 next{value(0), value(1), hot.flags & HotSlot::kHasZ ? value(2) : now.z};
            if (next != now) pos ? target->setLocalPosition(next) : target->setLocalScale(next);
        }
        return;
    }

    const AnimState* src = r.sourceLive ? &c.states[size_t(r.source)] : nullptr;
    float w = r.fadeDuration > 0 ? clamp(r.fadeElapsed / r.fadeDuration, 0.f, 1.f) : 1.f;
    double curAt = localTime(*cur, r.time, r.passes);
    double srcPasses = -1;
    double srcAt = src ? localTime(*src, r.sourceTime, srcPasses) : 0;
    for (size_t b = 0; b < c.bindings.size(); ++b) {
        int td = cur->trackOf[b];
        int ts = src ? src->trackOf[b] : -1;
        if (td < 0 && ts < 0) continue;
        const AnimBinding& bind = c.bindings[b];
        BindingSlot& slot = r.slots[b];
        AnimValue& value = r.scratchA[b];
        bool haveFrom = true;
        if (ts >= 0)
            sampleTrack(src->tracks[size_t(ts)], srcAt, value, slot.keyHint[1]);
        else if (r.snapshotValid[b])
            value = r.snapshot[b];
        else
            haveFrom = false;
        if (td >= 0) {
            AnimValue& to = r.scratchB[b];
            sampleTrack(cur->tracks[size_t(td)], curAt, to, slot.keyHint[0]);
            if (haveFrom)
                blendInto(value, to, w, bind.kind);
            else
                value = to;
        }
        write(slot, b, value);
    }
}

// Looks a binding's object up again by its path; warns when it is not there.
Object* Animator::findTarget(size_t binding) {
    AnimatorRuntime& r = *rt_;
    const AnimBinding& bind = r.ctrl->bindings[binding];
    BindingSlot& slot = r.slots[binding];
    Object* target = object().find(bind.path);
    slot.target = target;
    for (const AnimState& s : r.ctrl->states)  // each state's track of it finds it again from the slot
        if (int t = s.trackOf[binding]; t >= 0) r.hot[s.trackBase + size_t(t)].target = nullptr;
    slot.component.reset();
    if (!target) warnOnce("path:" + bind.path, r.ctrl->file + ": no object \"" + bind.path + "\" under it");
    return target;
}

// Events, after the pose: each goes to every component of this object with an operation of its name.
void Animator::fireEvents() {
    AnimatorRuntime& r = *rt_;
    const AnimatorController& c = *r.ctrl;
    for (const PendingEvent& p : r.pending) {
        const AnimState& st = c.states[size_t(p.state)];
        const AnimEvent& ev = st.events[size_t(p.event)];
        std::vector<Ref<Component>> receivers;
        for (auto& comp : object().components())
            if (!dynamic_cast<Animator*>(comp.get()) && comp->typeInfo().op(ev.op))
                receivers.emplace_back(comp.get());
        if (receivers.empty()) {
            warnOnce("event:" + ev.op, c.file + ": state \"" + st.name +
                                           "\": no component on it has an operation \"" + ev.op +
                                           "\" for its event");
            continue;
        }
        for (Ref<Component>& ref : receivers) {
            Component* target = ref.get();
            if (!target) continue;
            const OpInfo* op = target->typeInfo().op(ev.op);
            core(engine()).guarded(*target, [&] {
                try {
                    op->call(*target, ev.args);
                } catch (const ValueError& e) {
                    warnOnce("args:" + st.name + ":" + ev.op, c.file + ": state \"" + st.name + "\": event " +
                                                                  ev.op + " on " + target->typeName() + ": " +
                                                                  e.what());
                }
            });
        }
    }
}

}  // namespace qf

namespace qf {

std::string animatorContentProblem(Animator& a) {
    if (a.controller.empty()) return {};
    std::shared_ptr<const AnimatorController> c;
    if (std::string err = core(a.engine()).animatorController(a.controller, c); !err.empty())
        return "field controller: " + err;
    if (!a.state.empty() && c->findState(a.state) < 0)
        return "field state: " + c->file + " has no state \"" + a.state + "\"";
    for (const AnimBinding& b : c->bindings) {
        if (b.property != AnimProperty::Field) continue;
        const TypeInfo* type = Registry::types().find(b.component);
        if (!type)
            return c->file + ": track " + b.label() + ": unknown component type \"" + b.component + "\"";
        if (!type->field(b.field))
            return c->file + ": track " + b.label() + ": " + b.component + " has no field \"" + b.field +
                   "\"";
    }
    for (const AnimState& st : c->states)
        for (const AnimEvent& ev : st.events) {
            bool named = false, fits = false;
            for (auto& comp : a.object().components()) {
                if (comp.get() == &a) continue;
                const OpInfo* op = comp->typeInfo().op(ev.op);
                if (!op) continue;
                named = true;
                fits = fits || op->arity == ev.args.size();
            }
            std::string where = c->file + ": state \"" + st.name + "\": event \"" + ev.op + "\": ";
            if (!named) return where + "no component on " + a.object().name() + " has this operation";
            if (!fits)
                return where + "takes another number of arguments than the " +
                       std::to_string(ev.args.size()) + " given";
        }
    return {};
}

}  // namespace qf
