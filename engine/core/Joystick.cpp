#include "platform/Joystick.h"

#include "platform/Registry.h"

#include "engine/core/EngineCore.h"
#include "platform/Input.h"
#include "platform/UI.h"

namespace qf {

QF_REGISTER(Joystick)

void Joystick::reflect(TypeBuilder<Joystick>& t) {
    QF_FIELDS(t, center, radius, areaMin, areaMax, knob);
}

namespace {
bool screenRectOf(EngineCore& e, const Object& o, Vec2& center) {
    try {
        Vec2 lo, hi;
        if (!e.ui().screenRect(o, lo, hi)) return false;
        center = (lo + hi) * 0.5f;
        return true;
    } catch (const EngineError&) {
        return false;  // no UI in this run
    }
}
}  // namespace

void Joystick::start() {
    haveRect_ = screenRectOf(core(engine()), object(), rectCenter_);
}

// How far the joystick's object has moved on the screen since it started.
Vec2 Joystick::shift() const {
    Vec2 now;
    if (!haveRect_ || !screenRectOf(core(engine()), object(), now)) return {};
    return now - rectCenter_;
}

void Joystick::refresh() const {
    int64_t frame = engine().time().frameCount;
    if (frame == frame_) return;
    frame_ = frame;
    value_ = {};
    if (!engine().hasInput()) {
        finger_ = -1;
        return;
    }
    Input& in = engine().input();
    int n = in.touchCount();
    if (n > 0) {
        if (readFingers(in, n)) return;
    } else if (finger_ >= 0) {
        finger_ = -1;  // no touch at all: the finger that held it is gone
    }
    Vec2 stick = in.stick();
    if (stick.x != 0 || stick.y != 0) {
        value_ = {clamp(stick.x, -1, 1), clamp(stick.y, -1, 1)};
        return;
    }
    if (!in.anyKeyHeld()) return;  // value_ stays nought
    readKeys(in);
}

// Out of line, like the keys below: most frames have no finger down, and their path then sets up none
// of this. True when a finger holds the joystick (value_ is its place).
[[gnu::noinline]] bool Joystick::readFingers(Input& in, int n) const {
    // Where the joystick sits only matters to fingers: with none down its rectangle is not looked up.
    Vec2 s = shift();
    Vec2 c = center + s, lo = areaMin + s, hi = areaMax + s;
    float r = radius > 0 ? radius : 1;
    auto offsetOf = [&](Vec2 p) {
        Vec2 v = (p - c) / r;
        float l = v.length();
        return l > 1 ? v / l : v;
    };
    // The finger that took it keeps it, wherever it slides, until it lifts.
    if (finger_ >= 0) {
        bool found = false;
        for (int i = 0; i < n && !found; ++i) {
            Touch t = in.getTouch(i);
            if (t.fingerId != finger_) continue;
            found = true;
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled)
                finger_ = -1;
            else
                value_ = offsetOf(t.position);
        }
        if (!found) finger_ = -1;
        if (finger_ >= 0) return true;
    }
    for (int i = 0; i < n; ++i) {
        Touch t = in.getTouch(i);
        if (t.phase != TouchPhase::Began) continue;
        if (t.position.x < lo.x || t.position.x > hi.x || t.position.y < lo.y || t.position.y > hi.y)
            continue;
        finger_ = t.fingerId;
        value_ = offsetOf(t.position);
        return true;
    }
    return false;
}

[[gnu::noinline]] void Joystick::readKeys(Input& in) const {
    auto held = [&in](const char* a, const char* b) { return in.keyHeld(a) || in.keyHeld(b); };
    value_ = {float(held("right", "d")) - float(held("left", "a")),
              float(held("up", "w")) - float(held("down", "s"))};
}

Vec2 Joystick::value() const {
    refresh();
    // A stopped game (paused) hears no stick: nothing pressed meanwhile acts when play resumes.
    return engine().time().timeScale > 0 ? value_ : Vec2{};
}

int Joystick::fingerId() const {
    refresh();
    return finger_;
}

void Joystick::update() {
    Vec2 v = value();
    if (Object* k = knob.get()) {
        Vec3 p = k->localPosition();
        Vec3 to{v.x * radius, v.y * radius, p.z};
        if (!(to == p)) k->setLocalPosition(to);
    }
}

void Joystick::onDisable() {
    finger_ = -1;
    frame_ = -1;
    value_ = {};
    if (Object* k = knob.get()) k->setLocalPosition({0, 0, k->localPosition().z});
}

}  // namespace qf
