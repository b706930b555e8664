/*
 * Covers the route from a scene to an image, both through the game's command line and inside the
 * test process. The command line runs are judged by exit code, output and the written file. The
 * others use the fixture's scene, where stepping frames and drawing are separate calls.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/render/RenderFixture.h"
#include "platform/UI.h"
#include "support/TestUtil.h"

using namespace qf;

TEST(Screenshot, HeadlessRunWritesTheTestCard) {
    auto dir = qftest::freshDir("screenshot");
    std::string png = (dir / "card.png").string();
    // Preferences go to a fresh folder, so settings saved by other runs cannot change this one.
    auto r = qftest::runGame("--headless --scene 9 --frames 5 --screenshot " + png + " --prefs " +
                             (dir / "p.db").string());
    // Stops here on failure and prints the game's output, as there may be no image to load.
    ASSERT_EQ(r.code, 0) << r.output;
    SDL_Surface* s = IMG_Load(png.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    EXPECT_EQ(s->w, 1920);
    EXPECT_EQ(s->h, 1080);
    SDL_FreeSurface(s);
}

TEST(Screenshot, AnUnwritablePathIsNamed) {
    auto dir = qftest::freshDir("screenshot-bad");
    auto r = qftest::runGame("--headless --scene 9 --frames 1 --screenshot /no/such/dir/x.png --prefs " +
                             (dir / "p.db").string());
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("cannot write /no/such/dir/x.png"), std::string::npos) << r.output;
}

TEST(Screenshot, HeadlessFramesAreNotDrawn) {
    qftest::RenderScene s;
    s.engine.createObject("Box").addComponent<SpriteRenderer>().sprite = "white";
    for (int i = 0; i < 10; ++i) s.frame();
    EXPECT_EQ(s.render->framesDrawn(), 0);
    s.draw();
    EXPECT_EQ(s.render->framesDrawn(), 1);
}

TEST(TestCard, LoadsCleanlyAndItsBindingsResolve) {
    // Uses the game's own content in place of the fixture's small folder.
    qftest::RenderScene s(QF_CONTENT_DIR);
    ASSERT_EQ(s.engine.loadSceneNow(9), "");
    for (int i = 0; i < 10; ++i) s.frame();
    s.draw();
    for (auto& e : s.engine.log().entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
    // Each problem is added as a failure without stopping, so one run lists them all.
    for (Button* b : s.engine.findObjectsOfType<Button>(true))
        for (auto& p : b->bindingProblems()) ADD_FAILURE() << p;
    for (Slider* sl : s.engine.findObjectsOfType<Slider>(true))
        for (auto& p : sl->bindingProblems()) ADD_FAILURE() << p;
}
