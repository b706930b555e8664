/*
 * Runs a level's flow: scene changes, pause, the two endings and the buttons for volume, control
 * side and adverts. Pause is a time scale of 0 together with isPause, and onApplicationFocus()
 * reads that flag before it presses the pause button. winLevel() writes the progress to the
 * preferences before it opens the win panel, then sets isWin, which turns a later losegame() into
 * a no-op. The managers for sound and adverts are fetched in start() and looked up again on use if
 * the reference is empty.
 */
#include "game/flow/mainMenu.h"

#include <string>

#include "game/ads/AdsManager.h"
#include "game/audio/audioManage.h"
#include "game/flow/endMenu.h"
#include "game/flow/levelShow.h"
#include "game/progress/score.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(mainMenu)

void mainMenu::reflect(qf::TypeBuilder<mainMenu>& t) {
    QF_FIELDS(t, isPause, adsManager, joystick, jumpbtn, slowmotionBtn, isleftJoystick, left, right,
              leftslowmo, rightslomo, level, endpanel, winpanel, losepanel, endMenu, pauseButton, isWin);
    QF_OP(t, PlayGame);
    QF_OP(t, QuitGAme);
    QF_OP(t, voloumChange);
    QF_OP(t, SetmainMenu);
    QF_OP(t, gamePause);
    QF_OP(t, gameResume);
    QF_OP(t, reload);
    QF_OP(t, nextLevel);
    QF_OP(t, winLevel);
    QF_OP(t, losegame);
    QF_OP(t, changeBtn);
    QF_OP(t, playAds);
    QF_FIELDS(t, nextButton);
}

void mainMenu::start() {
    isWin = false;
    audioManage = game::audioManage::Instance();
    adsManager = AdsManager::Instance();
    qf::AppSettings& app = engine().app();
    app.targetFrameRate = 60;
    app.resolutionWidth = 1920;
    app.resolutionHeight = 1080;
    app.fullScreen = true;
}

game::audioManage* mainMenu::audio() {
    if (!audioManage) audioManage = game::audioManage::Instance();
    return audioManage.get();
}

void mainMenu::onApplicationFocus(bool focused) {
    // A phone player who leaves the game mid-level comes back to the pause panel, not to a lost run.
    if (focused || isPause || !pauseButton) return;
    // Once the end panel is up the level is decided, so no pause is laid over the result.
    if (endpanel && endpanel->activeSelf()) return;
    // Pressing the button runs what the scene bound to it; gamePause() by itself only stops time
    // and sets isPause, and opens no panel.
    pauseButton->press();
}

void mainMenu::PlayGame(int i) {
    engine().loadScene(i);
}

void mainMenu::QuitGAme() {
    engine().quit();
}

void mainMenu::voloumChange(float voloum) {
    engine().log().info(qf::floatText(voloum));
    // The mixer is the audio service's, one for the whole game.
    if (engine().hasAudio()) engine().audio().mixer().setFloat("Volume", voloum);
}

void mainMenu::SetmainMenu() {
    engine().loadScene(0);
    // The menu can be reached from a pause, which left the time scale at 0; without this its scene
    // could open frozen.
    engine().setTimeScale(1);
}

void mainMenu::gamePause() {
    engine().setTimeScale(0);
    isPause = true;
    engine().log().info(qf::floatText(engine().time().timeScale));
}

void mainMenu::gameResume() {
    engine().setTimeScale(1);
    isPause = false;
}

// Restarts the current scene. The score is held by its own instance, not by this component, so it
// is cleared here by hand.
void mainMenu::reload() {
    score::Instance().setScore(0);
    engine().loadScene(engine().sceneIndex());
    engine().setTimeScale(1);
}

// Does not test whether the next scene exists; winLevel() makes that test when it decides whether
// to show nextButton.
void mainMenu::nextLevel() {
    engine().loadScene(engine().sceneIndex() + 1);
}

void mainMenu::winLevel() {
    qf::Prefs& prefs = engine().prefs();
    const std::string starKey = "stars" + std::to_string(level);
    int record = prefs.getInt(starKey, 0);
    // Without an end menu the run counts as 0 stars, so no star record is written, yet the level
    // still counts as won below.
    int runStars = endMenu ? endMenu->getStars() : 0;
    // Only the gain over the level's record goes into the total, so a replay cannot count the same
    // stars twice. With a record of 1 and a run of 3, the total grows by 3 - 1 = 2 and the record
    // becomes 3; a later run of 2 changes neither.
    if (record < runStars) {
        prefs.setInt("Totalstars", prefs.getInt("Totalstars", 0) + runStars - record);
        prefs.setInt(starKey, runStars);
    }
    // Progress only moves forward: winning level 4 with 4 stored writes 5, and a replay of level 2
    // leaves that 5 alone.
    if (level >= prefs.getInt("level", 0)) prefs.setInt("level", level + 1);
    if (auto* a = audio()) a->play("win");
    if (endpanel) endpanel->setActive(true);
    if (winpanel) winpanel->setActive(true);
    if (losepanel) losepanel->setActive(false);
    // No Next that does nothing: the last scene of the build list offers only Again and Menu. Nor one
    // from the last campaign level into the generated-level scene, which needs a level chosen first.
    int next = engine().sceneIndex() + 1;
    if (nextButton) nextButton->setActive(engine().hasScene(next) && next != levelShow::kGeneratedScene);
    if (endMenu) {
        if (endMenu->starsTxt) endMenu->starsTxt->setText(std::to_string(runStars));
        if (endMenu->coinTxt) endMenu->coinTxt->setText(std::to_string(endMenu->getStartcoins()));
    }
    isWin = true;
}

void mainMenu::losegame() {
    // A death after the win shows no loss.
    if (isWin) return;
    if (auto* a = audio()) a->play("defeat");
    if (endpanel) endpanel->setActive(true);
    if (losepanel) losepanel->setActive(true);
    // The win and loss panels exclude each other, so each ending hides the other's.
    if (winpanel) winpanel->setActive(false);
}

void mainMenu::changeBtn() {
    auto place = [](const qf::Ref<qf::Object>& what, const qf::Ref<qf::Object>& anchor) {
        if (what && anchor) what->setPosition(anchor->position());
    };
    // The flag tells where the joystick stands now, so true sends it to the right anchor and the
    // jump button to the left one. The flip at the end keeps the flag in step with the layout.
    if (isleftJoystick) {
        place(joystick, right);
        place(jumpbtn, left);
        place(slowmotionBtn, leftslowmo);
    } else {
        place(joystick, left);
        place(jumpbtn, right);
        place(slowmotionBtn, rightslomo);
    }
    isleftJoystick = !isleftJoystick;
}

void mainMenu::playAds(std::string s) {
    if (!adsManager) adsManager = AdsManager::Instance();
    if (adsManager) adsManager->showAd(s);
}

}  // namespace game
