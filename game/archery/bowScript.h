// The player's bow: turns a finger drag into a drawn bow, previews the flight with dots and looses the
// nocked arrow when the finger lifts.
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace qf {
class Slider;
class LineRenderer;
}  // namespace qf

namespace game {

class movement;
class health;
class mainMenu;
class playerManeger;
class TimeManeger;

class bowScript : public qf::Component {
public:
    // The aiming area in pixels of the 1920 x 1080 layout: touches below `kAreaTop` in the bottom-left
    // (joystick) or bottom-right (buttons) corner are left alone.
    static constexpr float kAreaLeft = 500, kAreaRight = 1420, kAreaTop = 400;
    static bool inAimingArea(qf::Vec2 raw) {
        return (raw.x > kAreaLeft && raw.x < kAreaRight) || raw.y > kAreaTop;
    }

    bowScript() = default;
    bowScript(const bowScript&) = default;

    // Set on the player template.
    qf::Ref<qf::Object> player;
    qf::Ref<game::movement> movement;
    qf::Ref<game::health> health;
    qf::Ref<qf::Object> handStart, handEnd;
    qf::Ref<qf::Object> rightHand;
    qf::Ref<qf::Object> pullover;
    qf::Ref<qf::Object> bowRotate;
    qf::Ref<qf::Object> head;
    qf::Ref<qf::Object> bowString;
    qf::Ref<qf::Object> arrow;  // the arrow template
    qf::Ref<qf::Object> point;  // one trajectory dot
    int numberOfPoints = 20;
    float spaceBetweenPoints = 0.05f;
    qf::Ref<qf::Slider> slider;  // the charge bar
    float powerTime = 1;

    // Set at spawn by the player manager.
    qf::Ref<game::TimeManeger> timeManeger;  // the slow-motion controller; may be absent
    qf::Ref<game::mainMenu> menu;
    qf::Ref<game::playerManeger> playerManeger;
    qf::Ref<qf::Object> cam;  // the main camera's object; without one, the engine's main camera
    int index = 0;

    // Tuning.
    bool showpoint = true;
    qf::Vec3 stringReset{0.63f, 0, 2};
    std::string type = "bowskin";

    void start() override;
    void update() override;

    void resetBow();
    void prepare(const qf::Touch& aim);
    void drawBowString();
    void createArrow(const qf::Touch& aim);
    qf::Routine powerup(qf::Object& newArrow);
    qf::Vec2 pointPosition(float time) const;
    void changePointShow();
    bool Setarrow();

    static void reflect(qf::TypeBuilder<bowScript>& t);

private:
    friend struct bowScriptProbe;  // tests read the working state
    void selectFinger();
    void release();
    void placePoints();
    void clearPoints();
    qf::Object& newDot();
    void setLine(qf::Vec3 middle);
    bool dead() const;
    bool paused() const;
    bool faceleft() const;
    void showSlider(bool on, float value);

    std::vector<qf::Vec3> bowStringPosition;
    qf::Ref<qf::LineRenderer> bowStringLine;
    qf::Vec3 stringPullout{0.63f, 0, 2};
    qf::Vec3 stringPulloutY;
    qf::Vec3 handPos;
    float bowY = 0;
    float firstPlayerPosy = 0;
    bool clickCheck = false;
    qf::Vec2 clickPoint;
    qf::Vec3 playerPosition;
    float posX = 0, posY = 0;
    float angle = 0;
    float lengthX = 0, lengthY = 0;
    float ang = 0;
    float length = 0;
    bool setArrow = false;
    qf::Ref<qf::Object> arr;
    bool check = false;
    qf::Touch touch;
    std::vector<qf::Ref<qf::Object>> points;
};

}  // namespace game
