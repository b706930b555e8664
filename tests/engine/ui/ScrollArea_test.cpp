#include <gtest/gtest.h>

#include "engine/render/RenderFixture.h"
#include "platform/Registry.h"
#include "platform/ScrollArea.h"
#include "platform/UI.h"

using namespace qf;
using qftest::RenderScene;

namespace {

// Which row a binding pressed.
class RowPresses : public Component {
public:
    std::vector<int> rows;
    void row(int n) { rows.push_back(n); }
    static void reflect(TypeBuilder<RowPresses>& t) { t.op("row", &RowPresses::row); }
};
QF_REGISTER(RowPresses)

// A 400 x 200 viewport in the middle of the layout (x 760..1160, y 440..640) over six red rows of 100
// pixels, each a button: row i spans layout y 540 - 100 i .. 640 - 100 i before any scrolling.
struct ListScene : RenderScene {
    ScrollArea* area;
    RowPresses* presses;
    std::vector<Button*> rows;
    ListScene() {
        Object& canvas = engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        canvas.addComponent<ButtonFocus>();
        Object& view = engine.createObject("View", &canvas);
        view.addComponent<RectTransform>().size = {400, 200};
        view.addComponent<Image>().color = {0, 0, 0, 0};
        area = &view.addComponent<ScrollArea>();
        Object& list = engine.createObject("List", &view);
        auto& lr = list.addComponent<RectTransform>();
        lr.anchor = lr.pivot = {0, 1};
        lr.size = {400, 600};
        area->content = &list;
        presses = &engine.createObject("Presses").addComponent<RowPresses>();
        for (int i = 0; i < 6; ++i) {
            Object& r = engine.createObject("Row" + std::to_string(i), &list);
            auto& rt = r.addComponent<RectTransform>();
            rt.anchor = {0.5f, 1};
            rt.pivot = {0.5f, 1};
            rt.size = {400, 100};
            r.setLocalPosition({0, -100.0f * float(i), 0});
            r.addComponent<Image>().color = {1, 0, 0, 1};
            auto& b = r.addComponent<Button>();
            UiBinding bind;
            bind.target = &presses->object();
            bind.component = "RowPresses";
            bind.operation = "row";
            bind.args = {Json(i)};
            bind.hasArgs = true;
            b.onClick.push_back(bind);
            rows.push_back(&b);
        }
        frame();
    }
    void touch(TouchPhase phase, Vec2 at) {
        input.set(1, phase, at);
        frame();
    }
    // Down at `from`, through `path`, up where the path ends.
    void stroke(Vec2 from, std::vector<Vec2> path) {
        touch(TouchPhase::Began, from);
        for (Vec2 p : path) touch(TouchPhase::Moved, p);
        touch(TouchPhase::Ended, path.empty() ? from : path.back());
        input.touches.clear();
        frame();
    }
    void wheelAt(Vec2 at, float notches) {
        input.wheel = {0, notches};
        input.wheelAt = at;
        frame();
        input.wheel = {};
    }
};

}  // namespace

TEST(ScrollArea, ADragScrollsWithTheFingerAndStopsAtTheEnds) {
    ListScene s;
    struct Step {
        float fromY, toY, expect;
    } steps[] = {
        {500, 650, 150},                                  // up: the content follows the finger
        {500, 1000, 400},                                 // far up: stops at the last row (600 - 200)
        {600, 520, 320},  {450, 1070, 400}, {600, 0, 0},  // far down: back at the first row
    };
    for (const Step& st : steps) {
        s.stroke({960, st.fromY}, {{960, (st.fromY + st.toY) / 2}, {960, st.toY}});
        EXPECT_FLOAT_EQ(s.area->scrolled.y, st.expect) << st.fromY << " -> " << st.toY;
    }
    EXPECT_TRUE(s.presses->rows.empty()) << "a drag presses nothing";
    // The content sits where the scroll says: row 2's top at the viewport's top after 200 pixels.
    s.area->scrollTo({0, 200});
    s.frame();
    Vec2 lo, hi;
    ASSERT_TRUE(s.ui->screenRect(s.rows[2]->object(), lo, hi));
    EXPECT_FLOAT_EQ(hi.y, 640);
}

TEST(ScrollArea, ATapPressesButADragPastTheThresholdDoesNot) {
    ListScene s;
    s.stroke({960, 600}, {{960, 606}});  // a tap that wobbles 6 pixels
    EXPECT_EQ(s.presses->rows, std::vector<int>{0});
    EXPECT_FLOAT_EQ(s.area->scrolled.y, 0);
    // Down on row 0, 30 pixels up (it scrolls) and back again: no press, and the button is let go.
    s.touch(TouchPhase::Began, {960, 600});
    EXPECT_TRUE(s.rows[0]->isHeld());
    s.touch(TouchPhase::Moved, {960, 630});
    EXPECT_FALSE(s.rows[0]->isHeld());
    EXPECT_FLOAT_EQ(s.area->scrolled.y, 30);
    s.touch(TouchPhase::Moved, {960, 600});
    s.touch(TouchPhase::Ended, {960, 600});
    s.input.touches.clear();
    s.frame();
    EXPECT_EQ(s.presses->rows, std::vector<int>{0});
    EXPECT_FALSE(s.rows[0]->isHeld());
}

TEST(ScrollArea, TheWheelOverTheViewportScrollsIt) {
    ListScene s;
    s.wheelAt({960, 540}, -1);  // towards the player: further down the list
    EXPECT_FLOAT_EQ(s.area->scrolled.y, s.area->wheelStep);
    s.wheelAt({300, 540}, -1);  // not over the viewport
    EXPECT_FLOAT_EQ(s.area->scrolled.y, s.area->wheelStep);
    s.wheelAt({960, 540}, -20);
    EXPECT_FLOAT_EQ(s.area->scrolled.y, 400);
    s.wheelAt({960, 540}, 2);
    EXPECT_FLOAT_EQ(s.area->scrolled.y, 400 - 2 * s.area->wheelStep);
    s.wheelAt({960, 540}, 20);
    EXPECT_FLOAT_EQ(s.area->scrolled.y, 0);
}

TEST(ScrollArea, WhatLiesOutsideTheViewportIsNeitherDrawnNorTouched) {
    ListScene s;
    s.area->scrollTo({0, 50});  // row 2 half shown: layout y 390..490, cut at 440
    s.frame();
    SDL_Surface* shot = s.draw();
    ASSERT_NE(shot, nullptr);
    // Target rows (y down): layout y 640 is target 440, layout 440 is target 640.
    auto redRows = [&](int y0, int y1) {
        return qftest::countPixels(shot, 760, y0, 1160, y1, [](SDL_Color c) { return qftest::isRed(c); });
    };
    EXPECT_EQ(redRows(441, 639), 400 * 198) << "the viewport is full of rows";
    EXPECT_EQ(redRows(400, 438), 0) << "nothing above the viewport";
    EXPECT_EQ(redRows(642, 1080), 0) << "nothing below it, not even the cut row";
    // A tap on row 2's hidden half (or on row 4, far below) reaches nothing.
    s.stroke({960, 420}, {});
    s.stroke({960, 260}, {});
    EXPECT_TRUE(s.presses->rows.empty());
    s.stroke({960, 460}, {});
    EXPECT_EQ(s.presses->rows, std::vector<int>{2});
}

TEST(ScrollArea, AFocusedButtonScrollsIntoView) {
    ListScene s;
    ASSERT_TRUE(s.rows[0]->isFocused());
    for (int i = 1; i <= 5; ++i) {
        s.input.pressed = {"down"};
        s.frame();
        s.input.pressed.clear();
        s.frame();
        ASSERT_TRUE(s.rows[size_t(i)]->isFocused()) << i;
        Vec2 lo, hi;
        ASSERT_TRUE(s.ui->screenRect(s.rows[size_t(i)]->object(), lo, hi));
        EXPECT_GE(lo.y, 440) << "row " << i;
        EXPECT_LE(hi.y, 640) << "row " << i;
    }
    EXPECT_FLOAT_EQ(s.area->scrolled.y, 400);
    // Round to the first row again: back to the top.
    s.input.pressed = {"down"};
    s.frame();
    s.input.pressed.clear();
    s.frame();
    EXPECT_TRUE(s.rows[0]->isFocused());
    EXPECT_FLOAT_EQ(s.area->scrolled.y, 0);
}
