/*
 * Checks that screenRect, hitTest and tapReaches agree with the picture after the scene changes
 * under them. A scene is queried once to fill whatever layout is kept, then changed, then queried
 * again. The drawn pixels are the reference: redBox measures where the red element really appears,
 * in the same y-up layout pixels that the queries use. The element under test must therefore be
 * the only red thing in its scene.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/RenderFixture.h"
#include "platform/UI.h"

using namespace qf;
using qftest::RenderScene;

namespace {

// The box round the red pixels of a shot, in layout pixels (origin bottom-left); false when there are none.
bool redBox(SDL_Surface* shot, Vec2& centre, Vec2& size) {
    // Starting values that the first red pixel replaces; x1 still at -1 afterwards means none was
    // found.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x)
            if (qftest::isRed(qftest::pixelAt(shot, x, y)))
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    if (x1 < 0) return false;
    // x1 and y1 are the last red pixels, so the far edge is one further. Columns 860..1059 give a
    // centre of 960 and a width of 200. The y term is also flipped from the surface's downward
    // axis.
    centre = {(x0 + x1 + 1) * 0.5f, 1080 - (y0 + y1 + 1) * 0.5f};
    size = {float(x1 + 1 - x0), float(y1 + 1 - y0)};
    return true;
}

}  // namespace

// The UI keeps its layout between questions; whatever changes the picture in between (a script moving,
// resizing or showing things in the middle of a frame) must change the answers too.
TEST(UiLayout, AnswersFollowChangesMadeBetweenQuestions) {
    // Play, the red button, sits in Panel, so a case can change the button itself or something
    // above it. Corner is a second parent to move it to, and Cover a higher canvas that can block
    // it.
    struct Scene : RenderScene {
        Object *canvas, *panel, *corner, *play, *cover;
        Button* button;
        Scene() {
            canvas = &engine.createObject("Canvas");
            canvas->addComponent<Canvas>();
            panel = &engine.createObject("Panel", canvas);
            panel->addComponent<RectTransform>().size = {800, 600};
            corner = &engine.createObject("Corner", canvas);
            auto& c = corner->addComponent<RectTransform>();
            c.anchor = c.pivot = {0, 0};
            corner->setLocalPosition({300, 200, 0});
            play = &engine.createObject("Play", panel);
            play->addComponent<RectTransform>().size = {200, 100};
            play->addComponent<Image>().color = {1, 0, 0, 1};
            button = &play->addComponent<Button>();
            // A panel in front, hidden for now.
            cover = &engine.createObject("Cover");
            cover->addComponent<Canvas>().sortingOrder = 10;
            Object& back = engine.createObject("Backdrop", cover);
            back.addComponent<RectTransform>().size = {1920, 1080};
            back.addComponent<Image>().color = {0, 0, 1, 0.5f};
            cover->setActive(false);
        }
    };
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        bool reached;  // a tap on it still presses it
    };
    const Case cases[] = {
        {"nothing changed", [](Scene&) {}, true},
        {"moved",
         [](Scene& s) {
             s.play->setLocalPosition({300, -200, 0});
         },
         true},
        {"resized",
         [](Scene& s) {
             s.play->getComponent<RectTransform>()->size = {500, 40};
         },
         true},
        {"its pivot written",
         [](Scene& s) {
             s.play->getComponent<RectTransform>()->pivot = {0, 1};
         },
         true},
        {"its parent's anchor written",
         [](Scene& s) {
             s.panel->getComponent<RectTransform>()->anchor = {0.2f, 0.8f};
         },
         true},
        {"its parent turned and shrunk",
         [](Scene& s) {
             // Play ends up centred at (1060, 590). Its 200 x 100 shrinks to 100 x 50 and the
             // quarter turn makes that 50 wide and 100 high, so the answer must be the box round
             // the turned shape.
             s.panel->setLocalPosition({100, 50, 0});
             s.panel->setLocalRotation(90);
             s.panel->setLocalScale({0.5f, 0.5f, 1});
         },
         true},
        {"moved to another parent", [](Scene& s) { s.play->setParent(s.corner, false); }, true},
        {"a panel shown in front", [](Scene& s) { s.cover->setActive(true); }, false},
        {"its canvas turned off", [](Scene& s) { s.canvas->getComponent<Canvas>()->setEnabled(false); },
         false},
        {"hidden", [](Scene& s) { s.panel->setActive(false); }, false},
        {"removed", [](Scene& s) { s.engine.destroy(*s.play); }, false},
    };
    for (const Case& c : cases) {
        Scene s;
        // Asked once, so that whatever is kept from the first answer is there to go stale.
        Vec2 lo, hi;
        ASSERT_TRUE(s.ui->screenRect(*s.play, lo, hi)) << c.what;
        ASSERT_EQ(s.ui->hitTest((lo + hi) * 0.5f).button, s.button) << c.what;
        ASSERT_TRUE(s.ui->tapReaches(*s.button)) << c.what;

        c.change(s);
        // Asked straight after the change, with no frame or draw between, so a layout refreshed
        // only by those would give the old answer here.
        EXPECT_EQ(s.ui->tapReaches(*s.button), c.reached) << c.what;
        // The cases that end the tap have no further position to compare: the button is covered,
        // not shown or gone.
        if (!c.reached) continue;
        Vec2 drawn, size;
        ASSERT_TRUE(redBox(s.draw(), drawn, size)) << c.what;
        ASSERT_TRUE(s.ui->screenRect(*s.play, lo, hi)) << c.what;
        // The drawn box has whole-pixel edges while the rectangle may not, so a centre may differ
        // by 1 and a size, which depends on two edges, by 2.
        EXPECT_NEAR((lo.x + hi.x) / 2, drawn.x, 1) << c.what;
        EXPECT_NEAR((lo.y + hi.y) / 2, drawn.y, 1) << c.what;
        EXPECT_NEAR(hi.x - lo.x, size.x, 2) << c.what;
        EXPECT_NEAR(hi.y - lo.y, size.y, 2) << c.what;
        EXPECT_EQ(s.ui->hitTest(drawn).button, s.button) << c.what;
    }
}

TEST(UiLayout, AWorldCanvasAnswersWhereItsCarrierIsNow) {
    RenderScene s;
    Object& enemy = s.engine.createObject("Enemy");
    Object& bar = s.engine.createObject("Bar", &enemy);
    bar.addComponent<Canvas>().mode = CanvasMode::World;
    bar.addComponent<RectTransform>().size = {100, 20};
    bar.setLocalScale({0.01f, 0.01f, 1});
    Object& fill = s.engine.createObject("Fill", &bar);
    fill.addComponent<RectTransform>().size = {100, 20};
    fill.addComponent<Image>().color = {1, 0, 0, 1};
    Vec2 lo, hi, drawn, size;
    // Asked while the enemy is still at its starting place. Only the enemy moves afterwards, not
    // the bar or its canvas, so the second answer is right only if a change in the canvas's parent
    // is noticed.
    ASSERT_TRUE(s.ui->screenRect(fill, lo, hi));
    enemy.setPosition({2, 1, 0});
    ASSERT_TRUE(redBox(s.draw(), drawn, size));
    ASSERT_TRUE(s.ui->screenRect(fill, lo, hi));
    EXPECT_NEAR((lo.x + hi.x) / 2, drawn.x, 1);
    EXPECT_NEAR((lo.y + hi.y) / 2, drawn.y, 1);
    EXPECT_EQ(s.ui->hitTest(drawn).object, &fill);
}
