// The input of a run: touches, keys and the joystick from input-file lines ("touch", "key", "joystick"),
// and taps for scripted button presses. The windowed input adds the devices on top of it.
#pragma once
#include <cstdint>

#include "engine/core/EngineSystem.h"
#include "engine/core/InputState.h"
#include "engine/core/PadState.h"
#include "engine/sdl/UiTap.h"
#include "platform/Input.h"

namespace qf {

class EngineCore;

class ScriptInput : public EngineSystem, public Input, public TapInjector {
public:
    // Installs itself as the engine's input.
    explicit ScriptInput(EngineCore& engine);
    ~ScriptInput() override;

    void beginFrame(EngineCore& e) override;
    bool scriptEvent(EngineCore& e, const ScriptEvent& ev) override;

    int touchCount() const override;
    Touch getTouch(int index) const override;
    bool keyHeld(const std::string& name) const override;
    bool keyPressed(const std::string& name) const override;
    bool keyReleased(const std::string& name) const override;
    bool takeKeyPress(const std::string& name) override;
    bool anyKeyPressed() const override;
    bool anyKeyHeld() const override;
    std::string takeAnyKeyPress() override;
    Vec2 stick() const override;
    int padAimFinger() const override { return aim_.down ? aim_.finger : -1; }
    void injectTap(Vec2 layoutPixel) override;
    Vec2 wheelNotches() const override;
    Vec2 wheelPosition() const override { return wheelAt_; }
    // Adds wheel notches to this frame's, with the pointer at `at` (layout pixels).
    void addWheel(Vec2 notches, Vec2 at);
    const PadState& pad() const { return pad_; }

protected:
    // Starts this frame's lists the first time anything reads or feeds them in a frame.
    void sync() const;
    // The window lost focus: every finger is cancelled and every key let go.
    virtual void focusLost() const;
    virtual Vec2 deviceStick() const { return {}; }
    // The pad's new state: its buttons as "gamepad " keys, its left stick as the stick, its right stick
    // as the aiming finger (from the next frame start on).
    void applyPad(const PadState& pad);

    EngineCore& engine_;
    mutable TouchTracker touches_;
    mutable KeyState keys_;
    Vec2 scriptStick_;

private:
    static constexpr int64_t kTapSources = int64_t(1) << 48;
    static constexpr int64_t kPadAimSource = int64_t(1) << 52;
    struct Aim {
        enum Stage { Down, Latched, Placed };
        bool down = false;
        Stage stage = Down;
        int finger = -1;
        Vec2 at;
        float lastDeflection = 0;
        int64_t since = 0;  // frame of the last step
    };
    void aimStickMoved();
    void aimFrameStart();
    PadState pad_;
    mutable Aim aim_;
    mutable int64_t frame_ = -1;
    Vec2 wheel_, wheelAt_;
    int64_t wheelFrame_ = -1;
    mutable bool focused_ = true;
    int64_t nextTap_ = 0;
};

}  // namespace qf
