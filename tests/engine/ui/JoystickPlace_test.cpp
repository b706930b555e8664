// A joystick on a screen canvas takes fingers where it is now drawn: moved (the controls swap sides)
// while no finger was down, its area goes with it.
#include <gtest/gtest.h>

#include "engine/render/RenderFixture.h"
#include "platform/Joystick.h"
#include "platform/UI.h"

using namespace qf;
using qftest::RenderScene;

TEST(JoystickPlace, AFingerFindsItWhereItWasMovedTo) {
    struct Case {
        const char* what;
        Vec3 moveTo;  // the joystick object's place after the first frames (it starts at 300, 300)
        Vec2 touch;   // where a finger then goes down
        Vec2 value;   // what the joystick reads
    } cases[] = {
        {"not moved, in its area", {300, 300, 0}, {350, 300}, {0.5f, 0}},
        {"moved right, at its new centre", {1500, 300, 0}, {1500, 300}, {0, 0}},
        {"moved right, beside its new centre", {1500, 300, 0}, {1450, 350}, {-0.5f, 0.5f}},
        {"moved right, at its old place", {1500, 300, 0}, {350, 300}, {0, 0}},
    };
    for (const Case& c : cases) {
        RenderScene s;
        Object& canvas = s.engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        Object& o = s.engine.createObject("Stick", &canvas);
        auto& rt = o.addComponent<RectTransform>();
        rt.anchor = rt.pivot = {0, 0};
        rt.size = {200, 200};
        o.setLocalPosition({200, 200, 0});  // its rectangle's centre at (300, 300)
        auto& stick = o.addComponent<Joystick>();
        stick.center = {300, 300};
        stick.radius = 100;
        stick.areaMin = {200, 200};
        stick.areaMax = {400, 400};
        s.frame();
        o.setLocalPosition({c.moveTo.x - 100, c.moveTo.y - 100, 0});
        s.frame();
        s.frame();
        s.input.set(1, TouchPhase::Began, c.touch);
        s.frame();
        Vec2 v = stick.value();
        EXPECT_NEAR(v.x, c.value.x, 1e-5f) << c.what;
        EXPECT_NEAR(v.y, c.value.y, 1e-5f) << c.what;
        EXPECT_EQ(stick.fingerId(), c.what == std::string("moved right, at its old place") ? -1 : 1)
            << c.what;
    }
}
