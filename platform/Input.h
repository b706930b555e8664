// Touch input: every finger down or just lifted this frame, in the order the fingers went down.
#pragma once
#include <string>
#include <vector>

#include "platform/Math.h"

namespace qf {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };
const char* toString(TouchPhase phase);

// The platform's record of one finger, in pixels of the 1920 x 1080 layout whatever the window's size.
struct Touch {
    int fingerId = 0;
    Vec2 position;     // screen position, origin bottom-left (as the camera's screen-to-world takes it)
    Vec2 rawPosition;  // raw screen position, origin bottom-left
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

constexpr float kLayoutWidth = 1920;
constexpr float kLayoutHeight = 1080;

class Input {
public:
    virtual ~Input() = default;
    // This frame's touches, index 0 .. touchCount() - 1.
    virtual int touchCount() const = 0;
    virtual Touch getTouch(int index) const = 0;
    // Keyboard and gamepad state for this frame, by SDL key name in lower case ("space", "left", "a",
    // "escape") or by "gamepad " and SDL's button name ("gamepad a", "gamepad start").
    virtual bool keyHeld(const std::string& name) const = 0;
    virtual bool keyPressed(const std::string& name) const = 0;                    // went down this frame
    virtual bool keyReleased(const std::string& /*name*/) const { return false; }  // went up this frame
    // Went down this frame and nobody took it yet: the first caller gets it, so one press of a key
    // presses one thing (Escape that opens the pause panel does not also close it).
    virtual bool takeKeyPress(const std::string& name) { return keyPressed(name); }
    // Whether any key or pad button went down this frame (taken or not), or is held: false lets a
    // listener skip asking by name. An input that cannot tell says true.
    virtual bool anyKeyPressed() const { return true; }
    virtual bool anyKeyHeld() const { return true; }
    // Takes the first keyboard key (not a gamepad button) that went down this frame and nobody took:
    // its name, or "" when there is none. A key being rebound listens this way.
    virtual std::string takeAnyKeyPress() { return ""; }
    // The gamepad's left stick, or the joystick an input file holds: each axis in -1..1, up positive.
    virtual Vec2 stick() const { return {}; }
    // The finger the gamepad's right stick holds down to aim (see engine/core/PadState.h), or -1.
    virtual int padAimFinger() const { return -1; }
    // The mouse wheel's notches this frame (y positive turned away from the player, x positive to the
    // right) and where the pointer stood, in layout pixels with the origin bottom-left.
    virtual Vec2 wheelNotches() const { return {}; }
    virtual Vec2 wheelPosition() const { return {}; }
};

}  // namespace qf
