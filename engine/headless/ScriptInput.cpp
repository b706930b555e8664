/*
 * Gathers script lines, pad states, wheel notches and injected taps into one picture of touches,
 * keys and stick for the current frame. Whoever feeds or asks first in a frame runs sync(), which
 * starts the new lists and lifts everything when focus goes. Pad states pass through applyPad():
 * buttons become keys, and the right stick drives an aiming finger that goes down, makes a first
 * movement at the anchor and is then placed, with a frame start between the steps. The wheel keeps
 * its own frame stamp instead of using sync().
 */
#include "engine/headless/ScriptInput.h"

#include <stdexcept>

#include "engine/core/EngineCore.h"
#include "engine/core/InputScript.h"

namespace qf {

ScriptInput::ScriptInput(EngineCore& engine) : engine_(engine) {
    engine_.setInput(this);
}

ScriptInput::~ScriptInput() {
    // Another input may have been installed since; that one must stay.
    if (engine_.hasInput() && &engine_.input() == this) engine_.setInput(nullptr);
}

// Const because the queries call it, hence the mutable members. Further calls in the same frame
// leave the lists alone, so events already fed are kept.
void ScriptInput::sync() const {
    int64_t frame = engine_.time().frameCount;
    if (frame != frame_) {
        frame_ = frame;
        touches_.beginFrame();
        keys_.beginFrame();
    }
    // Losing focus lifts every finger and key: the player is elsewhere.
    bool focused = engine_.focused();
    // Acts on the change only. The flag falls before the virtual call, so an override that comes
    // back into sync() does not run focusLost() again.
    if (focused_ && !focused) {
        focused_ = false;
        focusLost();
    }
    focused_ = focused;
}

void ScriptInput::focusLost() const {
    touches_.cancelAll();
    keys_.releaseAll();
    // With the aim forgotten, a stick still held over puts a new finger down at its next change.
    aim_ = {};
}

void ScriptInput::beginFrame(EngineCore&) {
    sync();
    aimFrameStart();
}

// Only differences reach the keys: from buttons {a, b} to {b, c}, "gamepad a" is let go, "gamepad
// c" goes down and b is not touched.
void ScriptInput::applyPad(const PadState& pad) {
    sync();
    for (const std::string& b : pad_.buttons)
        if (!pad.buttons.count(b)) keys_.set("gamepad " + b, false);
    for (const std::string& b : pad.buttons)
        if (!pad_.buttons.count(b)) keys_.set("gamepad " + b, true);
    // Must come before aimStickMoved(), which reads the new stick from pad_.
    pad_ = pad;
    aimStickMoved();
}

// The aiming finger follows the stick as its changes come (a line, a device event); only its first
// movement at the anchor and its first placement wait for a frame start after the step before, so that a
// window's events and their replayed lines give the same touch lists.
void ScriptInput::aimStickMoved() {
    Vec2 r = pad_.right();
    float m = r.length();
    if (aim_.down && !touches_.isDown(kPadAimSource)) aim_ = {};  // cancelled under it (focus lost)
    if (!aim_.down) {
        // Starting and lifting have thresholds of their own, kAimStart here and kAimEnd below.
        if (m < kAimStart) return;
        aim_ = {};
        aim_.finger = touches_.freeFingerId();
        // If the tracker refuses the finger, aim_.down stays false and the next stick change tries
        // again.
        if (!touches_.down(kPadAimSource, aim_.finger, kAimAnchor)) return;
        aim_.down = true;
        aim_.at = kAimAnchor;
        aim_.since = engine_.time().frameCount;
        aim_.lastDeflection = m;
        return;
    }
    if (m < kAimEnd) {
        touches_.up(kPadAimSource, aim_.at);
        aim_.down = false;
        return;
    }
    // Compared with the change just before, not with the furthest pull: easing back in small steps
    // still moves the finger, and only a drop of more than kAimLetGo at once leaves it. Before the
    // Placed stage only the deflection is noted.
    if (aim_.stage == Aim::Placed && m >= aim_.lastDeflection - kAimLetGo) {
        aim_.at = kAimAnchor + r * kAimRadius;
        touches_.move(kPadAimSource, aim_.at);
    }
    // else the stick is springing back: the finger keeps the draw until it lifts
    aim_.lastDeflection = m;
}

// Takes at most one step per frame: a finger put down in frame 10 is latched at the start of frame
// 11 and placed at the start of frame 12.
void ScriptInput::aimFrameStart() {
    if (!aim_.down || aim_.since >= engine_.time().frameCount) return;
    if (!touches_.isDown(kPadAimSource)) {
        aim_ = {};
        return;
    }
    aim_.since = engine_.time().frameCount;
    if (aim_.stage == Aim::Down) {
        // A first movement where the finger went down: the drag is measured from the anchor.
        touches_.move(kPadAimSource, kAimAnchor, true);
        aim_.stage = Aim::Latched;
    } else if (aim_.stage == Aim::Latched) {
        aim_.stage = Aim::Placed;
        // Uses the stick as it is now, so changes that came while the finger waited at the anchor
        // are caught up here.
        aim_.at = kAimAnchor + pad_.right() * kAimRadius;
        touches_.move(kPadAimSource, aim_.at);
        aim_.lastDeflection = pad_.right().length();
    }
}

// Returns false for kinds it does not handle, before touching any state. A touch line that
// contradicts what is down throws, naming the touch.
bool ScriptInput::scriptEvent(EngineCore&, const ScriptEvent& ev) {
    if (ev.kind == "pad") {
        PadState pad;
        if (std::string err = PadState::fromJson(ev.data, pad); !err.empty()) throw std::runtime_error(err);
        applyPad(pad);
        return true;
    }
    if (ev.kind != "touch" && ev.kind != "key" && ev.kind != "joystick" && ev.kind != "wheel") return false;
    sync();
    const auto& d = ev.data;
    if (ev.kind == "wheel") {
        addWheel({d.value("dx", 0.0f), d.value("dy", 0.0f)}, {d["x"].get<float>(), d["y"].get<float>()});
        return true;
    }
    if (ev.kind == "joystick") {
        // Holds until the next joystick line; a new frame does not reset it.
        scriptStick_ = {d[0].get<float>(), d[1].get<float>()};
        return true;
    }
    if (ev.kind == "key") {
        keys_.set(d["name"].get<std::string>(), d["down"].get<bool>());
        return true;
    }
    int id = d["id"].get<int>();
    Vec2 p{d["x"].get<float>(), d["y"].get<float>()};
    std::string phase = d["phase"].get<std::string>();
    std::string who = "touch " + std::to_string(id) + ": ";
    if (phase == "began") {
        // The script's id serves both as the source and as the finger id.
        if (!touches_.down(id, id, p)) throw std::runtime_error(who + "began while it is already down");
    } else if (phase == "moved" || phase == "stationary") {
        if (!touches_.move(id, p, phase == "moved"))
            throw std::runtime_error(who + phase + " but it is not down (no \"began\" line before)");
    } else if (phase == "ended") {
        if (!touches_.up(id, p))
            throw std::runtime_error(who + "ended but it is not down (no \"began\" line before)");
    } else {
        // cancel() takes no position, so the finger is moved to its last point first. The result
        // is ignored because cancel() reports a touch that is not down.
        touches_.move(id, p);
        if (!touches_.cancel(id))
            throw std::runtime_error(who + "cancelled but it is not down (no \"began\" line before)");
    }
    return true;
}

// Notches add up within a frame: 1 and then 2 in frame 7 give 3, while the first call in frame 8
// starts from zero. The pointer position stays until the next call.
void ScriptInput::addWheel(Vec2 notches, Vec2 at) {
    int64_t frame = engine_.time().frameCount;
    if (wheelFrame_ != frame) wheel_ = {};
    wheelFrame_ = frame;
    wheel_ += notches;
    wheelAt_ = at;
}

Vec2 ScriptInput::wheelNotches() const {
    // A total from an earlier frame reads as zero, so nothing has to clear it.
    return wheelFrame_ == engine_.time().frameCount ? wheel_ : Vec2{};
}

int ScriptInput::touchCount() const {
    sync();
    return touches_.count();
}

Touch ScriptInput::getTouch(int index) const {
    sync();
    if (index < 0 || index >= touches_.count())
        throw EngineError("touch " + std::to_string(index) + " asked for, but " +
                          std::to_string(touches_.count()) + " touches are down");
    return touches_.at(index);
}

bool ScriptInput::keyHeld(const std::string& name) const {
    sync();
    return keys_.held(name);
}

bool ScriptInput::keyPressed(const std::string& name) const {
    sync();
    return keys_.pressed(name);
}

bool ScriptInput::keyReleased(const std::string& name) const {
    sync();
    return keys_.released(name);
}

bool ScriptInput::anyKeyPressed() const {
    sync();
    return !keys_.pressedKeys().empty();
}

bool ScriptInput::anyKeyHeld() const {
    sync();
    return !keys_.heldKeys().empty();
}

bool ScriptInput::takeKeyPress(const std::string& name) {
    sync();
    return keys_.take(name);
}

std::string ScriptInput::takeAnyKeyPress() {
    sync();
    // Pad buttons share the key list but do not count as "any key" here; they are skipped and not
    // taken.
    for (const std::string& name : keys_.pressedKeys())
        if (name.rfind("gamepad ", 0) != 0 && keys_.take(name)) return name;
    return "";
}

// The sources are ranked, not added: device, then the pad's left stick, then the script. With the
// device at rest, a pad at (0.5, 0) hides a script stick at (1, 0).
Vec2 ScriptInput::stick() const {
    sync();
    Vec2 d = deviceStick();
    if (d.x != 0 || d.y != 0) return d;
    Vec2 p = pad_.left();
    return p.x != 0 || p.y != 0 ? p : scriptStick_;
}

void ScriptInput::injectTap(Vec2 layoutPixel) {
    sync();
    // Each tap gets a source of its own, numbered far above the int ids of script touches, so it
    // cannot clash with a finger that is down. Down and up both fall in this frame.
    int64_t source = kTapSources + nextTap_++;
    touches_.down(source, touches_.freeFingerId(), layoutPixel);
    touches_.up(source, layoutPixel);
}

}  // namespace qf
