/*
 * Drives the advert service frame by frame and checks which callbacks its listeners get and in
 * which frame. A Rig holds an engine with the audio and advert systems and an AdWatcher, which
 * writes each callback into a Journal as a line such as "63 start coin". The tests call
 * initialize() and show(), run a number of frames and compare the lines. Callbacks arrive while a
 * frame runs, so a test sees nothing until it calls run().
 */
#include <gtest/gtest.h>

#include "engine/core/AdvertSystem.h"
#include "engine/core/EngineCore.h"
#include "engine/sdl/AudioSystem.h"
#include "platform/Adverts.h"
#include "platform/Registry.h"

using namespace qf;

namespace {

// At this step 60 frames make one second, so the waits below are counted in frames.
constexpr double kFrame = 1.0 / 60.0;

// Writes down every callback with the frame it came in.
struct Journal {
    std::vector<std::string> lines;
};

struct AdWatcher : Component, AdvertListener {
    // Must be set before the first callback, since note() uses it unchecked; Rig sets it before
    // adding the listener.
    Journal* journal = nullptr;
    void note(const std::string& s) {
        journal->lines.push_back(std::to_string(engine().time().frameCount) + " " + s);
    }
    void onAdvertReady(const std::string& p) override { note("ready " + p); }
    void onAdvertStart(const std::string& p) override { note("start " + p); }
    void onAdvertError(const std::string& m) override { note("error " + m); }
    void onAdvertFinish(const std::string& p, ShowResult r) override {
        note("finish " + p + " " + toString(r));
    }
};
QF_REGISTER(AdWatcher)

struct Rig {
    EngineCore engine;
    AudioSystem* audio;
    AdvertSystem* ads;
    Journal journal;
    AdWatcher* watcher;

    explicit Rig(const std::string& result) {
        // The engine takes ownership of the systems; the plain pointers kept here are valid only
        // as long as it lives.
        audio = static_cast<AudioSystem*>(&engine.addSystem(std::make_unique<AudioSystem>(engine, false)));
        AdvertSystem::Options o;
        o.result = result;
        o.placements = {"coin", "doubleCoin"};
        ads = static_cast<AdvertSystem*>(&engine.addSystem(std::make_unique<AdvertSystem>(engine, o)));
        watcher = &engine.createObject("AdsManager").addComponent<AdWatcher>();
        watcher->journal = &journal;
        engine.adverts().addListener(*watcher);
        engine.adverts().addListener(*watcher);  // kept once
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine.frame(kFrame);
    }
    int64_t frame() const { return engine.time().frameCount; }
};

// Builds an expected line in the format AdWatcher::note writes; the two must stay alike, as the
// tests compare whole strings.
std::string at(int64_t frame, const std::string& what) {
    return std::to_string(frame) + " " + what;
}

}  // namespace

TEST(Adverts, PlacementsAreReadyOneSecondAfterInitialising) {
    Rig r("finished");
    r.run(3);
    EXPECT_FALSE(r.ads->isReady("coin"));
    r.engine.adverts().initialize("quiverfell-test", true);
    // Three frames have run, so init is 3: the placements are still not ready at frame 62 and
    // become so at 63.
    int64_t init = r.frame();
    r.run(59);
    EXPECT_FALSE(r.ads->isReady("coin"));
    EXPECT_TRUE(r.journal.lines.empty());
    r.run(1);
    EXPECT_TRUE(r.ads->isReady("coin"));
    EXPECT_TRUE(r.ads->isReady("doubleCoin"));
    EXPECT_FALSE(r.ads->isReady("videocontinue"));  // not a placement of this service
    EXPECT_EQ(r.journal.lines,
              (std::vector<std::string>{at(init + 60, "ready coin"), at(init + 60, "ready doubleCoin")}));
    r.run(120);
    EXPECT_EQ(r.journal.lines.size(), 2u);  // announced once
}

// Each outcome of the run's advert setting, from show() to the finish callback.
TEST(Adverts, EachOutcomeReachesTheListener) {
    struct Case {
        const char* result;
        bool shows;            // a video is on screen (sound held) for two seconds
        const char* expected;  // the last callback
    };
    // "failed" and "unavailable" look the same to the listener but differ before the show: a
    // failing placement does become ready, an unavailable one never does.
    std::vector<Case> cases = {
        {"finished", true, "finish coin finished"},
        {"skipped", true, "finish coin skipped"},
        {"failed", false, "finish coin failed"},
        {"unavailable", false, "finish coin failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        Rig r(c.result);
        r.engine.adverts().initialize("quiverfell-test", true);
        // Ready comes in frame 60; one more frame puts show() at frame 61.
        r.run(61);
        EXPECT_EQ(r.ads->isReady("coin"), std::string(c.result) != "unavailable");
        r.journal.lines.clear();
        r.engine.adverts().show("coin");
        int64_t shown = r.frame();
        EXPECT_TRUE(r.journal.lines.empty());  // never from inside show()
        // The video counts as showing, and the sound is held, as soon as show() returns; only the
        // callbacks wait for the next frame.
        EXPECT_EQ(r.ads->isShowing(), c.shows);
        EXPECT_EQ(r.audio->paused(), c.shows);
        r.run(1);
        if (c.shows) {
            EXPECT_EQ(r.journal.lines, std::vector<std::string>{at(shown + 1, "start coin")});
            EXPECT_FALSE(r.ads->isReady("coin"));
            // With the frame above that makes 119 since show(), one short of the two seconds.
            r.run(118);
            EXPECT_TRUE(r.ads->isShowing());
            EXPECT_EQ(r.journal.lines.size(), 1u);
            r.run(1);  // two seconds after show()
            EXPECT_FALSE(r.ads->isShowing());
            EXPECT_FALSE(r.audio->paused());
            ASSERT_EQ(r.journal.lines.size(), 2u);
            EXPECT_EQ(r.journal.lines[1], at(shown + 120, c.expected));
            // The next video loads in a second.
            r.run(60);
            EXPECT_TRUE(r.ads->isReady("coin"));
            EXPECT_EQ(r.journal.lines.back(), at(shown + 180, "ready coin"));
        } else {
            ASSERT_EQ(r.journal.lines.size(), 2u);
            // rfind with position 0 tests for a prefix: the frame and the kind of callback are
            // fixed, the wording of the error is left open.
            EXPECT_EQ(r.journal.lines[0].rfind(at(shown + 1, "error "), 0), 0u) << r.journal.lines[0];
            EXPECT_EQ(r.journal.lines[1], at(shown + 1, c.expected));
        }
    }
}

TEST(Adverts, ShowsThatCannotHappenFailWithAMessage) {
    Rig r("finished");
    r.engine.adverts().show("coin");  // not initialised
    r.run(1);
    r.engine.adverts().initialize("id", true);
    r.engine.adverts().show("coin");  // not ready yet
    // Initialised in frame 1, so ready in frame 61; this stops at 62 and the next three calls are
    // answered in 63.
    r.run(61);
    r.engine.adverts().show("nowhere");
    r.engine.adverts().show("coin");
    r.engine.adverts().show("doubleCoin");  // while "coin" shows
    r.run(1);
    // A refused show gives an error and then a finish with "failed" for the placement asked for,
    // so a caller waiting for the finish still gets one. Answers keep the order of the calls, and
    // the refused "nowhere" does not stop "coin" from starting.
    std::vector<std::string> expected = {
        "1 error the advert service is not initialised",
        "1 finish coin failed",
        "2 error advert placement \"coin\" is not ready",
        "2 finish coin failed",
        "61 ready coin",
        "61 ready doubleCoin",
        "63 error no advert placement named \"nowhere\"",
        "63 finish nowhere failed",
        "63 start coin",
        "63 error an advert is already showing",
        "63 finish doubleCoin failed",
    };
    EXPECT_EQ(r.journal.lines, expected);
}

TEST(Adverts, AListenerRemovedWithItsSceneIsNeverCalled) {
    Rig r("finished");
    r.engine.adverts().initialize("id", true);
    r.run(30);
    // r.watcher must not be used after this; the journal belongs to the Rig and can still be read.
    r.engine.destroy(r.watcher->object());
    r.run(60);  // the ready callbacks come after it is gone
    EXPECT_TRUE(r.journal.lines.empty());

    // A plain listener that removes itself hears nothing more.
    struct Plain : AdvertListener {
        int calls = 0;
        void onAdvertReady(const std::string&) override { ++calls; }
    } plain;
    r.engine.adverts().addListener(plain);
    r.engine.adverts().show("coin");
    // Show comes at frame 90, the video ends at 210 and "coin" is ready again at 270, one frame
    // before this stops. That is the one call counted: the first ready callbacks came before plain
    // was added.
    r.run(181);
    EXPECT_EQ(plain.calls, 1);
    r.engine.adverts().removeListener(plain);
    r.engine.adverts().show("coin");
    // As long as the wait above, so another ready callback falls within it and would raise the
    // count if plain were still listed.
    r.run(181);
    EXPECT_EQ(plain.calls, 1);
}
