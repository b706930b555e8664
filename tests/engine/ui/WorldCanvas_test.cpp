/*
 * Draws world-space canvases whose parents may be mirrored by a negative x scale and checks the
 * pixels. carriedCanvas builds the same chain of three objects for both tests; one hangs a slider
 * on the bar, the other a text label. The slider test also sends a touch to the drawn bar, so
 * drawing and input have to agree on its direction.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderFixture.h"
#include "platform/UI.h"

using namespace qf;
using qftest::RenderScene;

namespace {

// A 100 x 20 world canvas, 100 canvas pixels per unit, at `local` under Carrier (under Root at (2, 0)).
struct Carried {
    Object* root = nullptr;
    Object* carrier = nullptr;
    Object* canvas = nullptr;
};

Carried carriedCanvas(RenderScene& s, float rootScaleX, float carrierScaleX, Vec2 local) {
    Carried c;
    c.root = &s.engine.createObject("Root");
    c.root->setPosition({2, 0, 0});
    c.root->setLocalScale({rootScaleX, 1, 1});
    c.carrier = &s.engine.createObject("Carrier", c.root);
    c.carrier->setLocalScale({carrierScaleX, 1, 1});
    c.canvas = &s.engine.createObject("Bar", c.carrier);
    c.canvas->setLocalPosition({local.x, local.y, 0});
    // At 0.01 the 100 x 20 rect covers 1 x 0.2 world units, which is 108 x 21.6 target pixels.
    c.canvas->setLocalScale({0.01f, 0.01f, 1});
    c.canvas->addComponent<Canvas>().mode = CanvasMode::World;
    c.canvas->addComponent<RectTransform>().size = {100, 20};
    return c;
}

}  // namespace

TEST(WorldCanvas, SliderFillGrowsToTheRightWhicheverWayItsCarrierFaces) {
    struct Case {
        const char* what;
        float rootScaleX, carrierScaleX;
    };
    const Case cases[] = {{"facing right", 1, 1},
                          {"facing left", 1, -1},
                          {"an ancestor facing left", -1, 1},
                          {"mirrored twice", -1, -1}};
    for (const Case& c : cases) {
        RenderScene s;
        // The 0.5 offset lets a flip move the bar as well: one flip centres it at x 1.5, column
        // 1122; none or two centre it at 2.5, column 1230.
        Carried bar = carriedCanvas(s, c.rootScaleX, c.carrierScaleX, {0.5f, 1});
        auto& slider = bar.canvas->addComponent<Slider>();
        Object& fill = s.engine.createObject("Fill", bar.canvas);
        fill.addComponent<RectTransform>().size = {100, 20};
        auto& img = fill.addComponent<Image>();
        img.color = {1, 0, 0, 1};
        img.fillMethod = FillMethod::Horizontal;
        slider.fillRect = &fill;
        slider.setValue(0.25f);
        s.frame();
        // The bar stays where its carrier puts it: 108 pixels wide, centred on world (2 +- 0.5, 1).
        int cx = int(960 + (2 + 0.5f * c.rootScaleX * c.carrierScaleX) * 108), cy = 540 - 108;
        SDL_Surface* shot = s.draw();
        // The bar spans cx - 54 to cx + 54, so a quarter fill ends at cx - 27. The first probe is
        // inside it, the second just past it, and the third would be red if the fill grew from the
        // right.
        EXPECT_TRUE(qftest::isRed(qftest::pixelAt(shot, cx - 40, cy))) << c.what;
        EXPECT_FALSE(qftest::isRed(qftest::pixelAt(shot, cx - 15, cy))) << c.what;
        EXPECT_FALSE(qftest::isRed(qftest::pixelAt(shot, cx + 40, cy))) << c.what;
        // A finger on the bar reads it the same way: three quarters along is 0.75.
        s.input.set(1, TouchPhase::Began, {float(cx + 27), float(1080 - cy)});
        s.frame();
        EXPECT_NEAR(slider.value, 0.75f, 0.02f) << c.what;
    }
}

TEST(WorldCanvas, TextOnAMirroredCarrierReadsAsOnAPlainOne) {
    auto draw = [](float carrierScaleX, std::vector<SDL_Color>& out) {
        RenderScene s;
        // With no x offset, mirroring leaves the canvas centred on the same spot, so the two
        // pictures can be compared pixel for pixel.
        Carried bar = carriedCanvas(s, 1, carrierScaleX, {0, 1});
        Object& label = s.engine.createObject("Label", bar.canvas);
        label.addComponent<RectTransform>().size = {100, 20};
        auto& t = label.addComponent<Text>();
        t.text = "x 3";
        t.fontSize = 16;
        t.color = {1, 0, 0, 1};
        // Centred on world (2, 1): target (1176, 432).
        SDL_Surface* shot = s.draw();
        for (int y = 410; y < 455; ++y)
            for (int x = 1110; x < 1240; ++x) out.push_back(qftest::pixelAt(shot, x, y));
    };
    std::vector<SDL_Color> plain, mirrored;
    draw(1, plain);
    draw(-1, mirrored);
    ASSERT_EQ(plain.size(), mirrored.size());
    int red = 0, differ = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        red += qftest::isRed(plain[i]);
        differ += qftest::isRed(plain[i]) != qftest::isRed(mirrored[i]);
    }
    // Two blank pictures would match as well, so some red has to be found first.
    ASSERT_GT(red, 20) << "no text drawn";
    EXPECT_EQ(differ, 0);
}
