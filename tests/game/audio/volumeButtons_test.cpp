// The settings sliders and the menu's on/off buttons: both store the volume first, then apply it.
#include <gtest/gtest.h>

#include "engine/core/EngineCore.h"
#include "engine/core/SqlitePrefs.h"
#include "game/audio/audioManage.h"
#include "game/audio/settings.h"
#include "game/audio/soundManage.h"
#include "platform/Audio.h"
#include "platform/UI.h"
#include "support/TestUtil.h"

namespace {

using namespace game;

// Drives soundManage and settings against a two-cue manager, checking both the stored preference
// and the volume on the audio source. A change goes from the control to the preference store and
// then to the manager, which passes it to the click source or the theme source. The fixture resets
// the static manager, opens the store and only then activates the manager's object, so that its
// sources exist before a test adds controls.
class VolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        audioManage::resetForTests();
        auto dir = qftest::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        auto r = qf::SqlitePrefs::open((dir / "p.db").string());
        ASSERT_TRUE(r.store) << r.error;
        prefs = std::move(r.store);
        e.setPrefs(prefs.get());
        auto& o = e.createObject("Audio");
        o.setActive(false);
        manager = &o.addComponent<audioManage>();
        manager->sounds = {{"theme", "theme.ogg", 1, 1, {}, true}, {"click", "click.wav", 1, 1, {}, false}};
        o.setActive(true);
    }
    void TearDown() override { audioManage::resetForTests(); }
    float soundVolume() const { return manager->sounds[1].source->volume; }
    float musicVolume() const { return manager->sounds[0].source->volume; }

    std::unique_ptr<qf::SqlitePrefs> prefs;
    // Declared after prefs, so it is destroyed first and never outlives the store it points to.
    qf::EngineCore e;
    audioManage* manager = nullptr;
};

TEST_F(VolumeTest, OnOffButtonTurnsAnySavedVolumeOffThenBackOnAtFull) {
    prefs->setFloat("sound", 0.3f);  // set by a slider
    prefs->setFloat("music", 0);
    auto& buttons = e.createObject("Buttons").addComponent<soundManage>();
    auto& soundImg = e.createObject("SoundImg").addComponent<qf::Image>();
    auto& musicImg = e.createObject("MusicImg").addComponent<qf::Image>();
    buttons.soundImg = soundImg;
    buttons.musicImg = musicImg;
    buttons.sound = "ui/sound_on";
    buttons.nosound = "ui/sound_off";
    buttons.music = "ui/music_on";
    buttons.nomusic = "ui/music_off";
    e.frame(1.0 / 60);
    EXPECT_EQ(buttons.audioManage.get(), manager);
    EXPECT_EQ(soundImg.sprite, "ui/sound_on");
    EXPECT_EQ(musicImg.sprite, "ui/music_off");

    // A saved 0.3 counts as on: the first press takes it to 0, the second goes to 1 and not back
    // to 0.3, the third to 0 again.
    struct Step {
        float stored;
        const char* sprite;
    } steps[] = {{0, "ui/sound_off"}, {1, "ui/sound_on"}, {0, "ui/sound_off"}};
    for (const Step& s : steps) {
        buttons.changeSound();
        // The fallback of -1 is no valid volume, so a key that was not written fails the check.
        EXPECT_EQ(prefs->getFloat("sound", -1), s.stored);
        EXPECT_EQ(soundVolume(), s.stored);
        EXPECT_EQ(soundImg.sprite, s.sprite);
        EXPECT_EQ(musicVolume(), 0);
    }
    buttons.changeMusic();
    EXPECT_EQ(prefs->getFloat("music", -1), 1);
    EXPECT_EQ(musicVolume(), 1);
    EXPECT_EQ(musicImg.sprite, "ui/music_on");
}

TEST_F(VolumeTest, SlidersShowTheSavedVolumesAndStoreBeforeApplying) {
    prefs->setFloat("music", 0.4f);
    auto& screen = e.createObject("Settings").addComponent<settings>();
    auto& music = e.createObject("Music").addComponent<qf::Slider>();
    auto& sound = e.createObject("Sound").addComponent<qf::Slider>();
    screen.music = music;
    screen.sound = sound;
    e.frame(1.0 / 60);
    EXPECT_FLOAT_EQ(music.value, 0.4f);
    // No sound key is stored, so the slider shows the default of 1.
    EXPECT_FLOAT_EQ(sound.value, 1.0f);
    EXPECT_FALSE(prefs->hasKey("sound"));  // showing the value stores nothing

    screen.voloumChange(0.7f);
    EXPECT_FLOAT_EQ(prefs->getFloat("sound", -1), 0.7f);
    EXPECT_FLOAT_EQ(soundVolume(), 0.7f);
    EXPECT_FLOAT_EQ(musicVolume(), 0.4f);
    screen.MusicVoioumChange(0.1f);
    EXPECT_FLOAT_EQ(prefs->getFloat("music", -1), 0.1f);
    EXPECT_FLOAT_EQ(musicVolume(), 0.1f);
}

TEST_F(VolumeTest, WithoutAManagerTheVolumeIsStillSaved) {
    // The static pointer is cleared before the object goes, and a frame runs between destroying it
    // and creating the buttons, so they start with no manager to find.
    audioManage::resetForTests();
    e.destroy(manager->object());
    e.frame(1.0 / 60);
    auto& buttons = e.createObject("Buttons").addComponent<soundManage>();
    e.frame(1.0 / 60);
    buttons.changeSound();
    buttons.clickSound();
    buttons.Play("click");
    // With nothing stored the sound counts as on, so the first press saves 0.
    EXPECT_EQ(prefs->getFloat("sound", -1), 0);
    for (auto& l : e.log().entries()) EXPECT_NE(l.level, qf::LogLevel::Error) << l.text;
}

}  // namespace
