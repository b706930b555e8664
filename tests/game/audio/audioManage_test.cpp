// The audio manager: one registered copy, a source per cue, the two saved volumes, play and stop by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/EngineCore.h"
#include "engine/core/SqlitePrefs.h"
#include "game/audio/audioManage.h"
#include "platform/Audio.h"
#include "support/TestUtil.h"

namespace {

using namespace game;

// Each test runs a manager inside an engine core over a preference store in a new directory, then
// reads the results from the audio sources, the recorded cues and the info log. The current
// manager is held statically, so it is reset before and after each test. A manager takes effect in
// two steps: activation makes the sources, and the first frame applies the saved volumes and
// starts the theme. The last two tests load scenes instead, to follow one manager across them.
class AudioManageTest : public ::testing::Test {
protected:
    void SetUp() override {
        audioManage::resetForTests();
        dir = qftest::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        auto r = qf::SqlitePrefs::open((dir / "p.db").string());
        ASSERT_TRUE(r.store) << r.error;
        prefs = std::move(r.store);
    }
    void TearDown() override { audioManage::resetForTests(); }

    // A manager with its cues set before it is created, as content would.
    audioManage& makeManager(qf::EngineCore& e, std::vector<sound> cues) {
        auto& o = e.createObject("Audio");
        // The object stays inactive while the list is filled, because activation is when the
        // manager makes one source per entry; cues added afterwards would miss that step.
        o.setActive(false);
        auto& m = o.addComponent<audioManage>();
        m.sounds = std::move(cues);
        o.setActive(true);
        return m;
    }
    static std::vector<sound> threeCues() {
        // In order: name, clip, volume, pitch, the source that the manager fills in, and whether
        // it loops.
        return {{"theme", "theme.ogg", 0.7f, 1, {}, true},
                {"click", "click.wav", 0.2f, 1.1f, {}, false},
                {"hit", "hit.wav", 0.9f, 1, {}, false}};
    }
    static int cueCount(qf::EngineCore& e, const std::string& name) {
        // The list keeps cues from earlier frames, so an unchanged count shows that nothing was
        // started again.
        auto& cues = e.diagnostics().cues;
        return int(std::count_if(cues.begin(), cues.end(), [&](auto& c) { return c.name == name; }));
    }
    static std::vector<std::string> infoLines(qf::EngineCore& e) {
        std::vector<std::string> out;
        for (auto& l : e.log().entries())
            if (l.level == qf::LogLevel::Info) out.push_back(l.text);
        return out;
    }

    std::filesystem::path dir;
    // The engine gets a raw pointer to this store. Engines are locals of the test bodies, so they
    // are gone before the fixture frees it.
    std::unique_ptr<qf::SqlitePrefs> prefs;
};

TEST_F(AudioManageTest, GivesEveryCueItsOwnSourceAndStartsWithTheSavedVolumes) {
    prefs->setFloat("sound", 0.3f);
    prefs->setFloat("music", 0.6f);
    qf::EngineCore e;
    e.setPrefs(prefs.get());
    auto& m = makeManager(e, threeCues());
    EXPECT_EQ(audioManage::Instance(), &m);
    EXPECT_TRUE(m.object().survivesSceneLoad());
    ASSERT_EQ(m.object().getComponents<qf::AudioSource>().size(), 3u);
    EXPECT_EQ(m.sounds[1].source->clip, "click.wav");
    EXPECT_FLOAT_EQ(m.sounds[1].source->pitch, 1.1f);
    EXPECT_TRUE(m.sounds[0].source->loop);
    EXPECT_FLOAT_EQ(m.sounds[1].source->volume, 0.2f);  // the scene's volume until start

    e.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(m.sounds[0].source->volume, 0.6f);
    EXPECT_FLOAT_EQ(m.sounds[1].source->volume, 0.3f);
    // The list entry is updated along with its source.
    EXPECT_FLOAT_EQ(m.sounds[2].volume, 0.3f);
    // One line per source changed: click and hit log 0.3 each, then the theme logs 0.6.
    EXPECT_EQ(infoLines(e), (std::vector<std::string>{"0.3", "0.3", "0.6"}));
    EXPECT_EQ(cueCount(e, "theme"), 1);
    e.frame(1.0 / 60);
    EXPECT_EQ(cueCount(e, "theme"), 1);
}

TEST_F(AudioManageTest, AFreshInstallPlaysBothGroupsAtFullVolume) {
    qf::EngineCore e;
    e.setPrefs(prefs.get());
    auto& m = makeManager(e, threeCues());
    e.frame(1.0 / 60);
    // With no key stored, the volume falls back to 1 and replaces the listed 0.7, 0.2 and 0.9.
    for (auto& s : m.sounds) EXPECT_FLOAT_EQ(s.source->volume, 1.0f) << s.name;
}

TEST_F(AudioManageTest, SoundVolumeLeavesTheThemeAloneAndMusicVolumeTouchesOnlyIt) {
    qf::EngineCore e;
    e.setPrefs(prefs.get());
    auto& m = makeManager(e, threeCues());
    e.frame(1.0 / 60);
    // Drops the lines logged at start, so that the checks below count those of the volume calls
    // alone.
    e.log().clear();

    m.voloumChange(0.5f);
    EXPECT_FLOAT_EQ(m.sounds[0].volume, 1.0f);
    EXPECT_FLOAT_EQ(m.sounds[0].source->volume, 1.0f);
    for (size_t i : {1, 2}) {
        EXPECT_FLOAT_EQ(m.sounds[i].volume, 0.5f) << m.sounds[i].name;
        EXPECT_FLOAT_EQ(m.sounds[i].source->volume, 0.5f) << m.sounds[i].name;
    }
    EXPECT_EQ(infoLines(e), (std::vector<std::string>{"0.5", "0.5"}));

    e.log().clear();
    m.MusicVoioumChange(0.25f);
    EXPECT_FLOAT_EQ(m.sounds[0].source->volume, 0.25f);
    EXPECT_FLOAT_EQ(m.sounds[1].source->volume, 0.5f);
    EXPECT_EQ(infoLines(e), (std::vector<std::string>{"0.25"}));
}

TEST_F(AudioManageTest, PlayAndStopByName) {
    qf::EngineCore e;
    e.setPrefs(prefs.get());
    auto& m = makeManager(e, threeCues());
    e.frame(1.0 / 60);
    e.log().clear();
    // The theme started in the first frame is already recorded, so the check compares with this
    // count instead of zero.
    size_t before = e.diagnostics().cues.size();

    // Unknown names (case counts) are silent and harmless.
    for (const char* name : {"nothing", "Hit", ""}) {
        m.play(name);
        m.stop(name);
    }
    EXPECT_EQ(e.diagnostics().cues.size(), before);
    EXPECT_TRUE(e.log().entries().empty());

    // The same cue twice restarts its one source; another cue plays beside it.
    m.play("hit");
    m.play("hit");
    m.clickSound();
    // Each play records a cue, even though both go to the same source.
    EXPECT_EQ(cueCount(e, "hit"), 2);
    EXPECT_EQ(cueCount(e, "click"), 1);
    m.stop("hit");
    EXPECT_TRUE(e.log().entries().empty());
}

TEST_F(AudioManageTest, ACueMissingFromTheListIsSilent) {
    qf::EngineCore e;
    e.setPrefs(prefs.get());
    auto& m = makeManager(e, {{"hit", "hit.wav", 1, 1, {}, false}});
    e.frame(1.0 / 60);  // no "theme" to start
    m.clickSound();     // no "click"
    // With no theme in the list this changes and logs nothing, which keeps the log at one line.
    m.MusicVoioumChange(0.2f);
    EXPECT_TRUE(e.diagnostics().cues.empty());
    EXPECT_EQ(e.log().entries().size(), 1u);  // the start's sound volume for "hit"
}

TEST_F(AudioManageTest, OneManagerAcrossSceneLoads) {
    auto content = dir / "content";
    std::filesystem::create_directories(content / "templates");
    // The shipped template supplies the cue list, so the test covers the real set of cues, with
    // small scenes around it.
    std::filesystem::copy_file(std::filesystem::path(QF_CONTENT_DIR) / "templates/audioManager.json",
                               content / "templates/audioManager.json");
    qftest::writeFile(content / "scenes/build.json",
                      R"({"scenes": [{"index": 0, "file": "a.json"}, {"index": 1, "file": "b.json"}]})");
    qftest::writeFile(content / "scenes/a.json",
                      R"({"objects": [{"template": "templates/audioManager.json"}, {"name": "OnlyA"}]})");
    // The manager comes second here and first in the other scene, so its place in the load order
    // varies.
    qftest::writeFile(content / "scenes/b.json",
                      R"({"objects": [{"name": "OnlyB"}, {"template": "templates/audioManager.json"}]})");

    qf::EngineCore e(qf::EngineConfig{content.string()});
    e.setPrefs(prefs.get());
    ASSERT_EQ(e.loadSceneNow(0), "");
    e.frame(1.0 / 60);
    audioManage* first = audioManage::Instance();
    ASSERT_NE(first, nullptr);
    size_t cues = first->sounds.size();
    EXPECT_GE(cues, 20u);
    EXPECT_EQ(cueCount(e, "theme"), 1);

    // The last step reloads scene 0 while it is already the current one.
    for (int scene : {1, 0, 0}) {
        e.loadScene(scene);
        e.frame(1.0 / 60);
        e.frame(1.0 / 60);
        ASSERT_EQ(e.sceneIndex(), scene);
        auto managers = e.findObjectsOfType<audioManage>(true);
        ASSERT_EQ(managers.size(), 1u) << "scene " << scene;
        EXPECT_EQ(managers[0], first);
        EXPECT_EQ(audioManage::Instance(), first);
        // A duplicate's sources must not end up on the surviving object.
        EXPECT_EQ(first->object().getComponents<qf::AudioSource>().size(), cues);
        EXPECT_EQ(cueCount(e, "theme"), 1) << "the music neither stops nor restarts";
    }
    for (auto& l : e.log().entries()) EXPECT_EQ(l.level, qf::LogLevel::Info) << l.text;
}

// A scene's music piece: the music cue takes the scene's clip, a new piece starts from its beginning, the
// piece already playing plays on, and the music volume still reaches it.
TEST_F(AudioManageTest, EachSceneHandsTheMusicCueItsPiece) {
    auto content = dir / "content";
    std::filesystem::create_directories(content / "templates");
    std::filesystem::copy_file(std::filesystem::path(QF_CONTENT_DIR) / "templates/audioManager.json",
                               content / "templates/audioManager.json");
    qftest::writeFile(content / "scenes/build.json", R"({"scenes": [{"index": 0, "file": "menu.json"},
        {"index": 1, "file": "level.json"}, {"index": 2, "file": "other.json"}]})");
    // Every scene brings its own manager too, so the clip has to reach the surviving one rather
    // than the scene's duplicate.
    auto scene = [&](const char* file, const char* clip) {
        qftest::writeFile(content / "scenes" / file,
                          std::string(R"({"objects": [{"template": "templates/audioManager.json"},
            {"name": "Music", "components": [{"type": "musicTrack", "clip": ")") +
                              clip + R"("}]}]})");
    };
    scene("menu.json", "theme.ogg");
    scene("level.json", "levels.ogg");
    scene("other.json", "levels.ogg");
    prefs->setFloat("music", 0.4f);
    qf::EngineCore e(qf::EngineConfig{content.string()});
    e.setPrefs(prefs.get());
    ASSERT_EQ(e.loadSceneNow(0), "");
    e.frame(1.0 / 60);
    audioManage* m = audioManage::Instance();
    ASSERT_NE(m, nullptr);
    // Looks the source up on each call, and relies on the music cue being first in the template's
    // list.
    auto music = [&]() -> qf::AudioSource& { return *m->sounds[0].source; };
    EXPECT_EQ(cueCount(e, "theme"), 1);
    // A started source is recorded under its clip's name without the extension, so levels.ogg
    // counts as levels although the cue stays named theme.
    EXPECT_EQ(cueCount(e, "levels"), 0) << "the menu's piece is the one the manager started";

    // Scene 1 switches to levels.ogg, scene 2 asks for the same clip and leaves it playing, and
    // scene 0 switches back, giving one levels start and two theme starts in total.
    for (int s : {1, 2, 0}) {
        e.loadScene(s);
        e.frame(1.0 / 60);
        e.frame(1.0 / 60);
        ASSERT_EQ(e.sceneIndex(), s);
    }
    EXPECT_EQ(cueCount(e, "levels"), 1) << "the level's piece plays on into the next level";
    EXPECT_EQ(cueCount(e, "theme"), 2) << "back on the menu the theme starts again";
    EXPECT_EQ(music().clip, "theme.ogg");
    EXPECT_EQ(m->sounds[0].name, "theme");
    EXPECT_FLOAT_EQ(music().volume, 0.4f);
    m->MusicVoioumChange(0.7f);
    EXPECT_FLOAT_EQ(music().volume, 0.7f);
    m->voloumChange(0.1f);
    EXPECT_FLOAT_EQ(music().volume, 0.7f) << "the sound volume leaves the music alone";
}

}  // namespace
