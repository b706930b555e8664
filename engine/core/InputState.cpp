/*
 * Gathers finger and key changes, several of which may come in one frame, into state that can be
 * read frame by frame. Both classes count on beginFrame running before a frame's changes: it drops
 * what ended in the last frame, clears movement and press marks, and finishes what was put off. A
 * finger or key that goes down and up within one frame is held over rather than lost, so readers
 * still see it.
 */
#include "engine/core/InputState.h"

#include <algorithm>

namespace qf {

void TouchTracker::beginFrame() {
    // Erasing comes first and spares lifting fingers, so a put-off end stays listed for one whole
    // frame. A finger down and up in frame 5 reads Began in 5, Ended in 6, and is gone in 7.
    std::erase_if(fingers_, [](const Finger& f) {
        return !f.lifting && (f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Cancelled);
    });
    for (Finger& f : fingers_) {
        f.touch.deltaPosition = {};
        if (f.lifting) {
            f.lifting = false;
            f.touch.phase = f.liftPhase;
        } else {
            f.touch.phase = TouchPhase::Stationary;
        }
    }
}

int TouchTracker::live(int64_t source) const {
    // Searched from the newest: a source that lifted and went down again in one frame has two
    // entries, and down() refuses a second live one, so only the last can be live.
    for (size_t i = fingers_.size(); i-- > 0;) {
        const Finger& f = fingers_[i];
        if (f.source != source) continue;
        if (f.lifting || f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Cancelled)
            return -1;
        return int(i);
    }
    return -1;
}

bool TouchTracker::down(int64_t source, int fingerId, Vec2 position) {
    if (live(source) >= 0) return false;
    Finger f;
    f.source = source;
    f.touch.fingerId = fingerId;
    f.touch.position = f.touch.rawPosition = position;
    f.touch.phase = TouchPhase::Began;
    fingers_.push_back(f);
    return true;
}

bool TouchTracker::move(int64_t source, Vec2 position, bool force) {
    int i = live(source);
    if (i < 0) return false;
    Touch& t = fingers_[size_t(i)].touch;
    Vec2 d = position - t.position;
    // Moves within a frame add up: x going 10, 13, 18 gives a delta of 8. A finger still in Began
    // keeps that phase, so its going down is not hidden.
    t.deltaPosition += d;
    t.position = t.rawPosition = position;
    if (t.phase == TouchPhase::Stationary && (force || d.x != 0 || d.y != 0)) t.phase = TouchPhase::Moved;
    return true;
}

void TouchTracker::lift(Finger& f, TouchPhase phase) {
    if (f.touch.phase == TouchPhase::Began) {
        // Seen going down this frame; its end shows in the next one.
        f.lifting = true;
        f.liftPhase = phase;
    } else {
        f.touch.phase = phase;
    }
}

bool TouchTracker::up(int64_t source, Vec2 position) {
    int i = live(source);
    if (i < 0) return false;
    Finger& f = fingers_[size_t(i)];
    // The delta needs the old position, so it is taken before the position is overwritten.
    f.touch.deltaPosition += position - f.touch.position;
    f.touch.position = f.touch.rawPosition = position;
    lift(f, TouchPhase::Ended);
    return true;
}

bool TouchTracker::cancel(int64_t source) {
    int i = live(source);
    if (i < 0) return false;
    lift(fingers_[size_t(i)], TouchPhase::Cancelled);
    return true;
}

void TouchTracker::cancelAll() {
    for (int64_t s : liveSources()) cancel(s);
}

std::vector<int64_t> TouchTracker::liveSources() const {
    std::vector<int64_t> out;
    for (const Finger& f : fingers_)
        if (live(f.source) >= 0 && std::find(out.begin(), out.end(), f.source) == out.end())
            out.push_back(f.source);
    return out;
}

int TouchTracker::freeFingerId(int from) const {
    // Ended fingers still in the list count as used, so an id is not given out again until
    // beginFrame drops its last holder. With 0 and 2 listed, the answer is 1.
    for (int id = from;; ++id) {
        bool used = std::any_of(fingers_.begin(), fingers_.end(),
                                [id](const Finger& f) { return f.touch.fingerId == id; });
        if (!used) return id;
    }
}

int TouchTracker::fingerIdOf(int64_t source) const {
    int i = live(source);
    return i < 0 ? -1 : fingers_[size_t(i)].touch.fingerId;
}

Vec2 TouchTracker::positionOf(int64_t source) const {
    int i = live(source);
    return i < 0 ? Vec2{} : fingers_[size_t(i)].touch.position;
}

void KeyState::beginFrame() {
    // Most frames see no key at all: nothing to clear.
    if (tapped_.empty() && pressed_.empty() && released_.empty() && taken_.empty()) return;
    // Tapped keys stop being held here, so this must run before tapped_ is cleared.
    for (const std::string& k : tapped_) held_.erase(k);
    tapped_.clear();
    pressed_.clear();
    released_.clear();
    taken_.clear();
}

void KeyState::set(const std::string& name, bool down) {
    if (down) {
        // A repeated down of a held key is no new press. After a tap in the same frame, leaving
        // tapped_ keeps the key held past the frame's end.
        if (held_.insert(name).second) pressed_.insert(name);
        tapped_.erase(name);
        return;
    }
    if (!held_.count(name)) return;
    released_.insert(name);
    // A key tapped within one frame still reads as held in it, so that nobody misses it.
    if (pressed_.count(name))
        tapped_.insert(name);
    else
        held_.erase(name);
}

void KeyState::releaseAll() {
    // Works on a copy, because set() may erase from held_ during the loop.
    std::vector<std::string> keys(held_.begin(), held_.end());
    for (const std::string& k : keys) set(k, false);
}

}  // namespace qf
