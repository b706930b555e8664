// The flow controller every scene carries: scene changes, pause, the win and loss of a level, the control
// swap between the hands, the master volume and advert requests from buttons.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Fresh.h"
#include "platform/Handle.h"
#include "platform/Registry.h"

namespace qf {
class Button;
}

namespace game {

class AdsManager;
class endMenu;
class audioManage;

class mainMenu : public qf::Component {
public:
    bool isPause = false;
    qf::Ref<game::AdsManager> adsManager;
    qf::Ref<qf::Object> joystick;
    qf::Ref<qf::Object> jumpbtn;
    qf::Ref<qf::Object> slowmotionBtn;
    bool isleftJoystick = true;
    qf::Ref<qf::Object> left, right;
    qf::Ref<qf::Object> leftslowmo, rightslomo;
    int level = 0;
    qf::Ref<qf::Object> endpanel;
    qf::Ref<qf::Object> winpanel, losepanel;
    qf::Ref<game::endMenu> endMenu;
    // Pressed when the window loses focus during play, so that the game comes back paused.
    qf::Ref<qf::Button> pauseButton;
    // The win panel's button to the next scene: shown only when the build list holds a scene after this one.
    qf::Ref<qf::Object> nextButton;

    void start() override;
    void onApplicationFocus(bool focused) override;

    void PlayGame(int i);
    void QuitGAme();
    void voloumChange(float voloum);
    void SetmainMenu();
    void gamePause();
    void gameResume();
    void reload();
    void nextLevel();
    void winLevel();
    void losegame();
    void changeBtn();
    void playAds(std::string s);

    bool won() const { return isWin; }

    static void reflect(qf::TypeBuilder<mainMenu>& t);

private:
    // The audio manager of the running game; a later scene's copy removes itself, so look again when gone.
    game::audioManage* audio();

    bool isWin = false;
    qf::Cached<game::audioManage> audioManage;
};

}  // namespace game
