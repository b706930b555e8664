/*
 * Checks clip playback, mixer gains, clip lengths and the sound device through the state dump, the
 * log and SDL_mixer's own queries. The Audio tests build a Rig, a content folder with a
 * half-second WAV and an engine whose audio system has no device, so playing time advances only by
 * stepping frames of 1/60 second. The AudioDevice tests ask for a device instead and skip where
 * none opens. The AudioMixer tests parse JSON without an engine, and the AudioContent tests start
 * from the game's own sound files.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/EngineCore.h"
#include "engine/core/StateDump.h"
#include "engine/sdl/AudioClips.h"
#include "engine/sdl/AudioMixerGraph.h"
#include "engine/sdl/AudioSystem.h"
#include "platform/Audio.h"
#include "platform/Registry.h"
#include "support/TestUtil.h"

using namespace qf;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A silent 16-bit mono WAV of `seconds` at 8000 Hz.
std::string wav(double seconds) {
    // Two bytes for each sample: 0.5 s gives 4000 samples and 8000 bytes. Cutting down to whole
    // samples before doubling keeps the data from ending in the middle of one.
    uint32_t rate = 8000, bytes = uint32_t(seconds * rate) * 2;
    std::string w = "RIFF";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) w += char((v >> (8 * i)) & 255);
    };
    auto u16 = [&](uint16_t v) { w += char(v & 255), w += char(v >> 8); };
    // The RIFF size leaves out the first 8 bytes of the file: 44 bytes of header less 8 is 36, so
    // half a second gives 8036.
    u32(36 + bytes);
    w += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    w += "data";
    u32(bytes);
    w.append(bytes, '\0');
    return w;
}

// The engine owns the audio system and the objects that carry the sources, so the audio pointer
// and the references from source() are good only while the engine and those objects live.
struct Rig {
    std::filesystem::path dir;
    std::unique_ptr<EngineCore> engine;
    AudioSystem* audio = nullptr;

    explicit Rig(const std::string& test, const std::string& mixer = "") {
        dir = qftest::freshDir("audio_" + test);
        qftest::writeFile(dir / "audio/half.wav", wav(0.5));
        if (!mixer.empty()) qftest::writeFile(dir / "audio/mixer.json", mixer);
        engine = std::make_unique<EngineCore>(EngineConfig{dir.string(), 0, true});
        // The false asks for no device, where the AudioDevice tests pass true. The files are
        // written first, so they are there whenever the system reads them.
        audio = static_cast<AudioSystem*>(&engine->addSystem(std::make_unique<AudioSystem>(*engine, false)));
    }
    AudioSource& source(const std::string& clip) {
        auto& s = engine->createObject("Speaker").addComponent<AudioSource>();
        s.clip = clip;
        return s;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine->frame(kFrame);
    }
};

}  // namespace

TEST(Audio, EveryPlayIsACueInTheStateDump) {
    Rig r("cues");
    AudioSource& a = r.source("half.wav");
    AudioSource& b = r.source("missing.wav");
    r.run(2);
    a.play();
    b.play();  // a clip that cannot load is still a cue, and says why once
    b.play();
    r.run(1);
    a.play();
    // Two frames run before the first plays and one more before the last, so the cues carry frames
    // 2, 2, 2 and 3. A cue's name is the clip without its extension, and the order is that of the
    // play() calls.
    Json cues = buildStateDump(*r.engine)["cues"];
    EXPECT_EQ(cues, Json::parse(R"([{"frame": 2, "name": "half"}, {"frame": 2, "name": "missing"},
                                    {"frame": 2, "name": "missing"}, {"frame": 3, "name": "half"}])"));
    int warnings = 0;
    for (auto& e : r.engine->log().entries())
        warnings += e.text.find("audio/missing.wav") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    EXPECT_FALSE(b.isPlaying());
}

TEST(Audio, HeadlessSourcesKeepTimeFromTheClipLength) {
    struct Case {
        const char* name;
        float pitch;
        bool loop;
        int playingAt;  // still playing after this many frames
        int stoppedAt;  // and no longer after this many (0: never stops)
    };
    // The length in frames is 30 / pitch: 30 at pitch 1 and 15 at pitch 2. Checking one frame
    // before the end and again at the end pins it to the exact frame; the loop is followed for 300
    // frames, ten times the clip.
    std::vector<Case> cases = {
        {"half a second", 1, false, 29, 30},
        {"twice as fast", 2, false, 14, 15},
        {"looping", 1, true, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r("length");
        AudioSource& s = r.source("half.wav");
        s.pitch = c.pitch;
        s.loop = c.loop;
        r.run(1);
        s.play();
        EXPECT_TRUE(s.isPlaying());
        r.run(c.playingAt);
        EXPECT_TRUE(s.isPlaying());
        if (c.stoppedAt) {
            r.run(c.stoppedAt - c.playingAt);
            EXPECT_FALSE(s.isPlaying());
        }
    }
}

TEST(Audio, PlayRestartsStopEndsAndRemovalReleases) {
    Rig r("restart");
    AudioSource& s = r.source("half.wav");
    r.run(1);
    s.play();
    r.run(20);
    // 20 frames before this call and 20 after it make 40, past the clip's 30, so the source can
    // still be playing only if its time went back to zero here.
    s.play();  // from the start again
    r.run(20);
    EXPECT_TRUE(s.isPlaying());
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    s.play();
    r.engine->destroy(s.object());
    r.run(2);  // no use of the gone source
    EXPECT_EQ(r.engine->diagnostics().cues.size(), 3u);
}

TEST(Audio, LosingFocusOrAnInterruptionHoldsAllSound) {
    Rig r("focus");
    AudioSource& s = r.source("half.wav");
    r.run(1);
    s.play();
    r.run(10);
    // A frame runs before the focus change is checked, while setInterrupted below must show in
    // paused() at once. The 101 frames without focus must not count, as only 20 are left in the
    // clip.
    r.engine->setFocus(false);
    r.run(1);
    EXPECT_TRUE(r.audio->paused());
    r.run(100);
    EXPECT_TRUE(s.isPlaying());  // held, not ended
    r.engine->setFocus(true);
    r.run(1);
    EXPECT_FALSE(r.audio->paused());
    r.audio->setInterrupted(true);
    EXPECT_TRUE(r.audio->paused());
    r.run(100);
    EXPECT_TRUE(s.isPlaying());
    r.audio->setInterrupted(false);
    r.run(19);
    EXPECT_FALSE(s.isPlaying());  // 10 + 1 + 19 frames of playing time is the half second
}

TEST(Audio, PlayOnAwakePlaysEachTimeTheSourceBecomesActive) {
    Rig r("awake");
    Object& o = r.engine->createObject("Music");
    // Switched off before the source is added, so neither addComponent nor the frame below may
    // start a clip, and the cues counted at the end come from the two setActive(true) calls.
    o.setActive(false);
    auto& s = o.addComponent<AudioSource>();
    s.clip = "half.wav";
    s.playOnAwake = true;
    r.run(1);
    EXPECT_TRUE(r.engine->diagnostics().cues.empty());
    o.setActive(true);
    EXPECT_TRUE(s.isPlaying());
    o.setActive(false);
    EXPECT_FALSE(s.isPlaying());  // an inactive source is silent
    o.setActive(true);
    EXPECT_EQ(r.engine->diagnostics().cues.size(), 2u);
}

// A group's gain is its own factor times its parent's, and decibels become a factor by 10^(dB/20).
// Effects is listed before Master, so a parent may be declared later in the text than its child.
TEST(AudioMixer, ExposedParametersSetGroupGains) {
    AudioMixerGraph m;
    ASSERT_EQ(m.parse(R"({
      "groups": [{"name": "Effects", "parent": "Master", "volume": -6}, {"name": "Master"}],
      "parameters": [{"name": "Volume", "group": "Master", "default": 0},
                     {"name": "fx", "group": "Effects", "unit": "linear", "default": 1}]})",
                      "audio/mixer.json"),
              "");
    EXPECT_NEAR(m.gain("Effects"), 1.0, 1e-6);  // the parameter's default replaces the group's volume
    EXPECT_TRUE(m.setFloat("Volume", -6));
    float v = 0;
    EXPECT_TRUE(m.getFloat("Volume", v));
    EXPECT_FLOAT_EQ(v, -6);
    EXPECT_NEAR(m.gain("Master"), 0.501, 0.001);
    EXPECT_TRUE(m.setFloat("fx", 0.5f));
    // Half of Master's gain: 0.5 * 0.501 is about 0.2506. The linear parameter is a plain factor,
    // while Volume, which gives no unit, is in decibels.
    EXPECT_NEAR(m.gain("Effects"), 0.2506, 0.001);
    EXPECT_TRUE(m.setFloat("Volume", -80));
    // By the formula -80 dB would still be 0.0001; the exact comparison asks for full silence,
    // which also carries down from Master to its child.
    EXPECT_EQ(m.gain("Effects"), 0);
    EXPECT_FALSE(m.setFloat("volume", 1));  // names are exact
    EXPECT_FALSE(m.getFloat("volume", v));
    EXPECT_FALSE(m.hasGroup("Music"));
}

TEST(AudioMixer, BrokenFilesNameWhatIsWrong) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    std::vector<Case> cases = {
        {"{", "not valid JSON"},
        {R"({"groups": [{"name": "A", "parent": "B"}]})",
         "group \"A\": \"parent\": no other group named \"B\""},
        {R"({"groups": [{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}]})", "loop"},
        {R"({"groups": [{"name": "A"}], "parameters": [{"name": "V", "group": "X"}]})",
         "parameter \"V\": no group named \"X\""},
        {R"({"groups": [{"name": "A"}], "parameters": [{"name": "V", "group": "A", "unit": "bels"}]})",
         "\"unit\""},
        {R"({"groups": [{"name": "A", "volume": "loud"}]})", "\"volume\": expected decibels"},
        {R"({"busses": []})", "unknown key"},
    };
    // Each message has to name the file as well as the mistake. Some of these texts define a valid
    // group A before they go wrong, so the last check shows that a failed parse keeps no part of
    // the file.
    for (const Case& c : cases) {
        AudioMixerGraph m;
        std::string err = m.parse(c.json, "audio/mixer.json");
        EXPECT_NE(err.find("audio/mixer.json"), std::string::npos) << err;
        EXPECT_NE(err.find(c.fragment), std::string::npos) << c.json << "\n -> " << err;
        EXPECT_FALSE(m.hasGroup("A"));
    }
}

TEST(Audio, RoutedSourcesNameAGroupOfTheMixer) {
    Rig r("routed",
          R"({"groups": [{"name": "Master"}], "parameters": [{"name": "Volume", "group": "Master"}]})");
    float v = 1;
    EXPECT_TRUE(r.audio->mixer().getFloat("Volume", v));
    EXPECT_EQ(v, 0);
    AudioSource& s = r.source("half.wav");
    // The mixer text above has no such group. The clip is played twice so that a warning given at
    // each play would be counted as 2.
    s.outputMixerGroup = "Sfx";
    r.run(1);
    s.play();
    s.play();
    EXPECT_TRUE(s.isPlaying());  // an unknown group plays unrouted, with one warning
    int warnings = 0;
    for (auto& e : r.engine->log().entries())
        warnings += e.text.find("no mixer group \"Sfx\"") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(AudioContent, EveryCueFileHasAReadableLength) {
    std::filesystem::path dir = std::filesystem::path(QF_CONTENT_DIR) / "audio";
    int files = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".wav" && entry.path().extension() != ".ogg") continue;
        ++files;
        double seconds = 0;
        std::string err;
        EXPECT_TRUE(readClipLength(entry.path().string(), seconds, err)) << entry.path() << ": " << err;
        EXPECT_GT(seconds, 0) << entry.path();
    }
    // Without this a folder that holds no clips would pass, since the loop would have checked
    // nothing.
    EXPECT_GT(files, 0);
    AudioMixerGraph m;
    EXPECT_EQ(m.load(QF_CONTENT_DIR), "");
    float v = 1;
    EXPECT_TRUE(m.getFloat("Volume", v));  // the menu's volume slider sets it
}

// A long Ogg file's length comes from its first and last pages; one whose tail is damaged still reads as
// far as its last whole page, and one cut inside its first page names what is wrong.
TEST(AudioContent, OggLengthFromTheLastPageEvenWithADamagedTail) {
    auto dir = qftest::freshDir("audio_ogg");
    std::string theme = std::string(QF_CONTENT_DIR) + "/audio/theme.ogg";
    std::ifstream in(theme, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Leaves more than 100000 bytes untouched once the last 100000 are wiped below; in a string
    // shorter than that, the iterator arithmetic would run off the front.
    ASSERT_GT(bytes.size(), 200000u);
    double whole = 0, damaged = 0, cut = 0;
    std::string err;
    ASSERT_TRUE(readOggLength(theme, whole, err)) << err;
    std::string tail = bytes;
    std::fill(tail.end() - 100000, tail.end(), '\0');
    qftest::writeFile(dir / "tail.ogg", tail);
    ASSERT_TRUE(readOggLength((dir / "tail.ogg").string(), damaged, err)) << err;
    EXPECT_GT(damaged, 0);
    EXPECT_LT(damaged, whole);
    qftest::writeFile(dir / "cut.ogg", bytes.substr(0, 40));
    EXPECT_FALSE(readOggLength((dir / "cut.ogg").string(), cut, err));
    EXPECT_NE(err.find("not an Ogg file"), std::string::npos) << err;
}

// The device path, on SDL's dummy audio driver: channels, resampled chunks, pause.
TEST(AudioDevice, PlaysOnItsOwnChannelsWithResampledChunks) {
    auto dir = qftest::freshDir("audio_device");
    qftest::writeFile(dir / "audio/half.wav", wav(0.5));
    EngineCore e(EngineConfig{dir.string(), 0, true});
    auto& audio = static_cast<AudioSystem&>(e.addSystem(std::make_unique<AudioSystem>(e, true)));
    if (!audio.hasDevice()) GTEST_SKIP() << "no dummy audio device here";
    std::vector<AudioSource*> sources;
    // The clips loop, so none gives its channel back: all 70 sources need one at the same time,
    // and the system has to go past the number it starts with.
    for (int i = 0; i < 70; ++i) {  // more than the first channels
        auto& s = e.createObject("S").addComponent<AudioSource>();
        s.clip = "half.wav";
        s.loop = true;
        sources.push_back(&s);
    }
    e.frame(kFrame);
    for (AudioSource* s : sources) s->play();
    for (AudioSource* s : sources) EXPECT_TRUE(s->isPlaying());
    sources[0]->stop();
    EXPECT_FALSE(sources[0]->isPlaying());
    EXPECT_TRUE(sources[1]->isPlaying());
    e.setFocus(false);
    e.frame(kFrame);
    EXPECT_TRUE(audio.paused());
    EXPECT_TRUE(sources[1]->isPlaying());

    // A separate cache made for this test. It needs the device to be open, because SDL_mixer
    // converts a clip to the device's format as it loads it. The chunks belong to the cache, so
    // the two pointers must not be used after clear().
    ChunkCache cache;
    std::string err;
    std::string path = (dir / "audio/half.wav").string();
    Mix_Chunk* normal = cache.get(path, 1.0f, err);
    Mix_Chunk* fast = cache.get(path, 2.0f, err);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(fast, nullptr);
    EXPECT_EQ(err, "");
    // alen counts bytes, and at twice the pitch the clip fits in half the data; the margin of 8
    // bytes leaves room for rounding.
    EXPECT_NEAR(double(fast->alen), normal->alen / 2.0, 8);
    EXPECT_EQ(cache.get(path, 2.0f, err), fast);  // cached per clip and pitch
    EXPECT_EQ(cache.get(path, 1.0f, err), normal);
    cache.clear();
}

// Ogg music streams from its file on the one music track; a second piece at once, or one at another
// pitch, goes on a channel as before.
TEST(AudioDevice, OggMusicStreamsAndOthersFallBackToChannels) {
    auto dir = qftest::freshDir("audio_music");
    std::filesystem::create_directories(dir / "audio");
    std::filesystem::copy_file(std::string(QF_CONTENT_DIR) + "/audio/theme.ogg", dir / "audio/theme.ogg");
    EngineCore e(EngineConfig{dir.string(), 0, true});
    auto& audio = static_cast<AudioSystem&>(e.addSystem(std::make_unique<AudioSystem>(e, true)));
    if (!audio.hasDevice()) GTEST_SKIP() << "no dummy audio device here";
    auto source = [&](float pitch) -> AudioSource& {
        auto& s = e.createObject("Music").addComponent<AudioSource>();
        s.clip = "theme.ogg";
        s.loop = true;
        s.pitch = pitch;
        return s;
    };
    AudioSource& first = source(1);
    AudioSource& second = source(1);
    AudioSource& slow = source(0.5f);
    e.frame(kFrame);
    // The order matters: first starts while the music track is free and takes it, second finds it
    // busy, and slow cannot use it because its pitch is not 1.
    first.play();
    second.play();
    slow.play();
    EXPECT_TRUE(first.isPlaying());
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_TRUE(second.isPlaying());
    EXPECT_TRUE(slow.isPlaying());
    e.setFocus(false);
    e.frame(kFrame);
    EXPECT_TRUE(first.isPlaying());
    EXPECT_TRUE(Mix_PausedMusic());
    e.setFocus(true);
    e.frame(kFrame);
    EXPECT_FALSE(Mix_PausedMusic());
    first.volume = 0.5f;
    e.frame(kFrame);
    EXPECT_EQ(Mix_VolumeMusic(-1), AudioSystem::channelVolume(0.5f));
    first.stop();
    EXPECT_FALSE(first.isPlaying());
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_TRUE(second.isPlaying());
    // The freed track takes the next piece that starts.
    second.play();
    // second was sounding on a channel until now; playing it again starts it over, this time on
    // the track that first gave up.
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_TRUE(second.isPlaying());
    e.destroy(second.object());
    e.frame(kFrame);
    e.frame(kFrame);
    EXPECT_FALSE(Mix_PlayingMusic());
}

namespace {
// Looks at the audio while the systems are torn down: it is destroyed before the audio system.
struct TeardownProbe : EngineSystem {
    AudioSystem* audio = nullptr;
    bool* deviceInTeardown = nullptr;
    ~TeardownProbe() override {
        // Still null when the test skips before it sets the pointers; the engine is then torn down
        // with nothing to look at.
        if (!audio) return;
        *deviceInTeardown = audio->hasDevice();
        audio->setInterrupted(true);  // too late to reach the device: does nothing
    }
};
}  // namespace

// At shutdown the device is closed while the other systems tear down; once the engine is gone it is
// closed, and the next engine opens it again.
TEST(AudioDevice, ShutdownClosesTheDeviceForTheNextEngine) {
    auto dir = qftest::freshDir("audio_shutdown");
    qftest::writeFile(dir / "audio/half.wav", wav(0.5));
    // Starts as true, so the final check can pass only if a probe's destructor ran and found the
    // device closed.
    bool deviceInTeardown = true;
    // The engine lives inside the loop body, so each pass ends in a full shutdown with a looping
    // clip still playing. The second pass then has to open the device again.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        EngineCore e(EngineConfig{dir.string(), 0, true});
        auto& probe = static_cast<TeardownProbe&>(e.addSystem(std::make_unique<TeardownProbe>()));
        auto& audio = static_cast<AudioSystem&>(e.addSystem(std::make_unique<AudioSystem>(e, true)));
        if (!audio.hasDevice()) GTEST_SKIP() << "no dummy audio device here";
        probe.audio = &audio;
        probe.deviceInTeardown = &deviceInTeardown;
        auto& s = e.createObject("S").addComponent<AudioSource>();
        s.clip = "half.wav";
        s.loop = true;
        e.frame(kFrame);
        s.play();
        EXPECT_TRUE(s.isPlaying());
        e.frame(kFrame);
    }
    EXPECT_FALSE(deviceInTeardown);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec returns how many times the device is open, so 0 also rules out an open that
    // was left without its close.
    EXPECT_EQ(Mix_QuerySpec(&freq, &format, &channels), 0);  // closed
}
