// The on-screen joystick: a finger in its area, the arrow keys and WASD, or a gamepad's left stick.
// Its look (base and knob images) is the UI's; this moves the knob child to where the finger holds it.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace qf {

class Input;

class Joystick : public Component {
public:
    // Layout pixels, origin bottom-left. When the joystick's object sits on a screen canvas and is moved
    // (the controls swap sides), these move with it.
    Vec2 center{260, 260};
    float radius = 120;                     // pixels the knob may travel from the centre
    Vec2 areaMin{0, 0}, areaMax{520, 520};  // where a finger may take the joystick
    Ref<Object> knob;                       // a child placed at the knob's offset in pixels

    static void reflect(TypeBuilder<Joystick>& t);

    // Each in -1..1 (right and up positive), for this frame.
    float Horizontal() const { return value().x; }
    float Vertical() const { return value().y; }
    Vec2 value() const;
    // The finger that holds it, or -1.
    int fingerId() const;

    void start() override;
    void update() override;
    void onDisable() override;

private:
    void refresh() const;
    bool readFingers(Input& in, int n) const;
    void readKeys(Input& in) const;
    Vec2 shift() const;

    mutable int64_t frame_ = -1;
    mutable int finger_ = -1;
    mutable Vec2 value_;
    bool haveRect_ = false;
    Vec2 rectCenter_;
};

}  // namespace qf
