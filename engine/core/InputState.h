// Per-frame finger and key lists, fed by device events or input-file lines as they come.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/Input.h"

namespace qf {

// Every finger down or just lifted, in the order the fingers went down. A finger is known by its
// source (the device's id for it); `fingerId` is what the touch record carries.
class TouchTracker {
public:
    // A new frame: lifted fingers leave the list, the others are stationary until they move. A finger
    // that went down and up within the last frame reports its end now.
    void beginFrame();
    // Returns false when that source already has a finger down.
    bool down(int64_t source, int fingerId, Vec2 position);
    // `force`: moved even if the position is the same (an input line that says so).
    bool move(int64_t source, Vec2 position, bool force = false);
    bool up(int64_t source, Vec2 position);
    bool cancel(int64_t source);
    void cancelAll();
    bool isDown(int64_t source) const { return live(source) >= 0; }
    // The smallest finger id that no finger in this frame's list carries.
    int freeFingerId(int from = 0) const;
    std::vector<int64_t> liveSources() const;
    int fingerIdOf(int64_t source) const;
    Vec2 positionOf(int64_t source) const;

    int count() const { return int(fingers_.size()); }
    const Touch& at(int index) const { return fingers_[size_t(index)].touch; }

private:
    struct Finger {
        int64_t source = 0;
        Touch touch;
        bool lifting = false;  // went up in the frame it went down
        TouchPhase liftPhase = TouchPhase::Ended;
    };
    int live(int64_t source) const;  // index of the source's finger that is still down, or -1
    void lift(Finger& f, TouchPhase phase);
    std::vector<Finger> fingers_;
};

// Keys and gamepad buttons by name: held, and pressed or released in this frame.
class KeyState {
public:
    void beginFrame();
    void set(const std::string& name, bool down);
    void releaseAll();
    bool held(const std::string& name) const { return held_.count(name) > 0; }
    bool pressed(const std::string& name) const { return pressed_.count(name) > 0; }
    bool released(const std::string& name) const { return released_.count(name) > 0; }
    // Pressed this frame and not taken before in it.
    bool take(const std::string& name) { return pressed(name) && taken_.insert(name).second; }
    const std::set<std::string>& heldKeys() const { return held_; }
    const std::set<std::string>& pressedKeys() const { return pressed_; }

private:
    std::set<std::string> held_, pressed_, released_, taken_;
    std::set<std::string> tapped_;  // down and up within this frame: held until the frame ends
};

}  // namespace qf
