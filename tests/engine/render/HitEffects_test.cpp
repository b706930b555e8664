// The draw-only hit feedback: each effect lasts its time and goes; the shake moves only the drawing and
// can be switched off.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/SqlitePrefs.h"
#include "engine/render/RenderFixture.h"
#include "engine/sdl/CameraView.h"
#include "engine/sdl/HitEffects.h"
#include "platform/Camera.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "support/TestUtil.h"

using namespace qf;

namespace {

struct FxScene : qftest::RenderScene {
    std::unique_ptr<SqlitePrefs> prefs;
    HitEffects* fx = nullptr;
    FxScene() {
        auto dir = qftest::freshDir("hit_effects");
        prefs = std::move(SqlitePrefs::open((dir / "p.db").string()).store);
        engine.setPrefs(prefs.get());
        fx = static_cast<HitEffects*>(&engine.addSystem(std::make_unique<HitEffects>(engine, *render)));
        engine.createObject("Camera").addComponent<Camera>();
    }
    ~FxScene() { engine.clearAll(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
};

TEST(HitEffects, EachLastsItsTimeAndLeavesNothingBehind) {
    FxScene s;
    Object& body = s.engine.createObject("Body");
    s.frame();
    ASSERT_EQ(feedback(s.engine), s.fx);
    s.fx->flash(body);
    s.fx->damageNumber({0, 1}, 60, false);
    s.fx->puff({1, 0});
    s.fx->sparkle({-1, 0});
    s.fx->coins({0, 0}, 5, nullptr);
    s.frame();
    EXPECT_EQ(s.fx->live(), 1u + 1 + 2 + 5);
    s.frames(10);  // the flash is over
    EXPECT_EQ(s.fx->live(), 1u + 2 + 5);
    s.frames(60);  // everything is
    EXPECT_EQ(s.fx->live(), 0u);
    EXPECT_EQ(s.engine.roots().size(), 2u) << "no scene object was made";
}

TEST(HitEffects, TheShakeMovesTheDrawingUntilItFadesOrIsSwitchedOff) {
    FxScene s;
    s.frame();
    s.fx->shake(1);
    s.frames(2);
    Vec2 shaken = s.render->worldShake();
    EXPECT_GT(shaken.length(), 1.0f);
    // The screen's centre moves by the offset; the world seen at the screen's corners stays beyond them,
    // so no edge of the world comes into view.
    Affine camera = CameraView::of(s.engine).worldToTarget(), drawn = s.render->worldToTarget();
    auto seen = [&](float x, float y) {
        Vec3 w = camera.inverse().apply({x, y, 0});
        Vec3 p = drawn.apply(w);
        return Vec2{p.x, p.y};
    };
    Vec2 centre = seen(kLayoutWidth / 2, kLayoutHeight / 2);
    EXPECT_NEAR(centre.x - kLayoutWidth / 2, shaken.x, 1e-2);
    EXPECT_NEAR(centre.y - kLayoutHeight / 2, shaken.y, 1e-2);
    Vec2 topLeft = seen(0, 0), bottomRight = seen(kLayoutWidth, kLayoutHeight);
    EXPECT_LE(topLeft.x, 0.0f);
    EXPECT_LE(topLeft.y, 0.0f);
    EXPECT_GE(bottomRight.x, kLayoutWidth);
    EXPECT_GE(bottomRight.y, kLayoutHeight);
    s.frames(30);
    EXPECT_EQ(s.render->worldShake(), Vec2{});
    s.prefs->setInt(kShakePref, 0);
    s.fx->shake(1);
    s.frames(2);
    EXPECT_EQ(s.render->worldShake(), Vec2{});
}

// A status marker lasts its game time (a pause stretches it), a second call renews it, and it goes when
// cleared or when its body goes; it makes no scene object.
TEST(HitEffects, StatusMarkersLastTheirGameTime) {
    FxScene s;
    Object& a = s.engine.createObject("A");
    Object& b = s.engine.createObject("B");
    s.frame();
    s.fx->status(a, StatusMark::Burning, 0.5);
    s.fx->status(a, StatusMark::Frozen, 10);
    s.fx->status(b, StatusMark::Poisoned, 0.5);
    s.frames(20);
    s.fx->status(b, StatusMark::Poisoned, 0.5);  // renewed
    EXPECT_EQ(s.fx->marks(), 3u);
    s.frames(15);  // 35 frames: a's burn is over, b's renewed poison is not
    EXPECT_FALSE(s.fx->showing(a, StatusMark::Burning));
    EXPECT_TRUE(s.fx->showing(b, StatusMark::Poisoned));
    s.engine.setTimeScale(0);  // paused: game time stands still
    s.frames(60);
    EXPECT_TRUE(s.fx->showing(b, StatusMark::Poisoned));
    s.engine.setTimeScale(1);
    s.frames(20);
    EXPECT_FALSE(s.fx->showing(b, StatusMark::Poisoned));
    EXPECT_TRUE(s.fx->showing(a, StatusMark::Frozen));
    s.fx->clearStatus(a, StatusMark::Frozen);
    s.fx->status(b, StatusMark::Frozen, 10);
    s.engine.destroy(b);
    s.frames(2);
    EXPECT_EQ(s.fx->marks(), 0u);
    EXPECT_EQ(s.engine.roots().size(), 2u) << "no scene object was made";
}

}  // namespace

#include "engine/sdl/Captions.h"

namespace {

// Captions follow the cues that are played, only the listed ones, only when switched on.
TEST(Captions, ShowTheListedCuesWhenSwitchedOn) {
    auto dir = qftest::freshDir("captions");
    qftest::writeFile(
        dir / "content/audio/captions.json",
        R"({"captions": {"hit": "[thunk]", "knock": "[nock]", "die": "[groan]", "win": "[fanfare]"}})");
    auto prefs = std::move(SqlitePrefs::open((dir / "p.db").string()).store);
    qftest::RenderScene s((dir / "content").string());
    s.engine.setPrefs(prefs.get());
    auto& captions =
        static_cast<Captions&>(s.engine.addSystem(std::make_unique<Captions>(s.engine, *s.render)));
    auto play = [&](const char* cue) {
        s.engine.diagnostics().cues.push_back({s.engine.time().frameCount, cue});
    };
    play("hit");
    s.frame();
    EXPECT_TRUE(captions.shown().empty()) << "off unless switched on";
    prefs->setInt(Captions::kPref, 1);
    for (const char* cue : {"hit", "shoot", "knock", "die", "win", "hit"}) play(cue);
    s.frame();
    EXPECT_EQ(captions.shown(), (std::vector<std::string>{"[groan]", "[fanfare]", "[thunk]"}));
    for (int i = 0; i < 140; ++i) s.frame();
    EXPECT_TRUE(captions.shown().empty());
}

// The setting is seen in the frame after any change to it: set, deleted, or another store put in.
TEST(Captions, FollowTheSettingFromFrameToFrame) {
    auto dir = qftest::freshDir("captions_setting");
    qftest::writeFile(dir / "content/audio/captions.json", R"({"captions": {"hit": "[thunk]"}})");
    auto on = std::move(SqlitePrefs::open((dir / "on.db").string()).store);
    auto off = std::move(SqlitePrefs::open((dir / "off.db").string()).store);
    on->setInt(Captions::kPref, 1);
    qftest::RenderScene s((dir / "content").string());
    auto& captions =
        static_cast<Captions&>(s.engine.addSystem(std::make_unique<Captions>(s.engine, *s.render)));
    struct Step {
        const char* what;
        std::function<void()> change;
        bool shown;
    };
    const Step steps[] = {
        {"the store that has it on", [&] { s.engine.setPrefs(on.get()); }, true},
        {"switched off", [&] { on->setInt(Captions::kPref, 0); }, false},
        {"switched on", [&] { on->setInt(Captions::kPref, 1); }, true},
        {"another store, without it", [&] { s.engine.setPrefs(off.get()); }, false},
        {"back to the first", [&] { s.engine.setPrefs(on.get()); }, true},
        {"deleted", [&] { on->deleteKey(Captions::kPref); }, false},
        {"no store", [&] { s.engine.setPrefs(nullptr); }, false},
    };
    for (const Step& step : steps) {
        step.change();
        s.engine.diagnostics().cues.push_back({s.engine.time().frameCount, "hit"});
        s.frame();
        EXPECT_EQ(!captions.shown().empty(), step.shown) << step.what;
    }
}

}  // namespace
