// The player's bow: turns a finger drag in the aiming area into a drawn bow, previews the flight with dots
// and looses the nocked arrow when the finger lifts; a draw held long enough gives the equipped arrow type.
#pragma once
#include <string>

#include "game/archery/bowBase.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace qf {
class Slider;
}  // namespace qf

namespace game {

class movement;
class health;
class mainMenu;
class playerManeger;
class TimeManeger;

class bowScript : public bowBase {
public:
    // The aiming area in pixels of the 1920 x 1080 layout: touches below `kAreaTop` in the bottom-left
    // (joystick) or bottom-right (buttons) corner are left alone.
    // At a UI scale other than 1 the corners scale with the controls (see hudScale).
    static constexpr float kAreaLeft = 500, kAreaRight = 1420, kAreaTop = 400;
    static float areaLeft(float uiScale) { return kAreaLeft * uiScale; }
    static float areaRight(float uiScale) {
        return qf::kLayoutWidth - (qf::kLayoutWidth - kAreaRight) * uiScale;
    }
    static float areaTop(float uiScale) { return kAreaTop * uiScale; }
    static bool inAimingArea(qf::Vec2 raw, float uiScale = 1) {
        return (raw.x > areaLeft(uiScale) && raw.x < areaRight(uiScale)) || raw.y > areaTop(uiScale);
    }

    // Set on the player template (with the rig of bowBase).
    qf::Ref<game::movement> movement;
    qf::Ref<game::health> health;
    qf::Ref<qf::Object> head;
    qf::Ref<qf::Slider> slider;  // the charge bar
    float powerTime = 1;

    // Set at spawn by the player manager.
    qf::Ref<game::TimeManeger> timeManeger;  // the slow-motion controller; may be absent
    qf::Ref<game::mainMenu> menu;
    qf::Ref<game::playerManeger> playerManeger;
    int index = 0;

    // Tuning.
    bool showpoint = true;
    std::string type = "bowskin";

    void start() override;
    void update() override;

    qf::Routine powerup(qf::Object& newArrow);
    void changePointShow();
    bool Setarrow();

    static void reflect(qf::TypeBuilder<bowScript>& t);

    float uiScale() const { return uiScale_; }  // read at start

private:
    friend struct bowScriptProbe;  // tests read the working state
    float uiScale_ = 1;
    bool aimsFrom(qf::Vec2 raw) const override { return inAimingArea(raw, uiScale_); }
    bool dead() const;
    bool paused() const;
    bool faceleft() const override;
    bool dotsShown() const override { return showpoint; }
    bool dotsFollow() const override { return showpoint; }
    void afterPrepare() override;
    void onNocked(qf::Object& a) override;
    void onRelease() override;
    void showSlider(bool on, float value);

    float firstPlayerPosy = 0;
};

}  // namespace game
