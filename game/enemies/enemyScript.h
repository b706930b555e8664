// The enemy archer's bow: turns to the player and, on a fixed cadence, aims with a random spread, nocks an
// arrow, holds it and looses it.
#pragma once
#include <vector>

#include "game/enemies/enemyBase.h"
#include "platform/Math.h"
#include "platform/Registry.h"
#include "platform/Routine.h"

namespace qf {
class LineRenderer;
class Text;
}  // namespace qf

namespace game {

class movement;
class audioManage;
class playerManeger;

class enemyScript : public enemyBase {
public:
    // Set on the template (the rig; the scene may set `player` and `player2`).
    qf::Ref<qf::Object> player2;  // taken when `player` is gone
    qf::Ref<game::movement> movement;
    std::vector<qf::Vec3> bowStringPosition;  // the string's rest points, filled at start
    qf::Ref<qf::Object> handStart;            // rest place of the drawing hand; arrows are made here
    qf::Ref<qf::Object> handEnd;              // with handStart, the draw direction
    qf::Ref<qf::LineRenderer> bowStringLine;
    qf::Ref<qf::Object> bowString;
    qf::Ref<qf::Object> rightHand;  // the drawing hand
    qf::Ref<qf::Object> pullover;   // the arrow rest on the bow
    qf::Ref<qf::Object> bowRotate;  // the bow arm's target, moved up and down to aim
    qf::Ref<qf::Object> cam;
    qf::Vec3 stringPulloutY;
    qf::Vec3 stringPullout{0.63f, 0, 2};
    qf::Ref<qf::Object> arrow;  // the arrow template
    float freqence = 2;         // seconds of each of the shot cycle's two waits
    qf::Ref<qf::Object> player;
    bool check = false;       // this shot's random offset is drawn
    qf::Ref<qf::Object> arr;  // the arrow of the current (or last) shot
    qf::Ref<qf::Text> text;
    bool live = true;  // cleared by the kill sequence
    bool deed = false;
    float range = 0;  // half-width of the vertical random offset
    qf::Ref<game::audioManage> audioManage;

    void start() override;

    void resetBow();
    qf::Routine enemyShoot();
    bool getShoot() const { return shoot; }
    void prepare();
    void drawBowString();
    void createArrow();
    void Flip();
    bool faceLeft() const { return faceleft; }

    static void reflect(qf::TypeBuilder<enemyScript>& t);

private:
    friend struct enemyScriptProbe;  // tests read the working state
    void setLine(qf::Vec3 middle);
    void release();
    bool findPlayer();

    bool faceleft = true;
    qf::Vec3 handPos;
    float posX = 0, posY = 0;
    qf::Vec2 clickPoint;
    bool clickCheck = false;
    float lengthX = 0;
    float lengthY = 0;
    float length = 0;
    float bowY = 0;
    float angle = 0;
    qf::Vec3 stringReset{0.63f, 0, 2};
    bool setArrow = false;
    float ang = 0;
    bool shoot = false;
    float x = 0, y = 0;
    // Where an archer copied into a scene learns the player's current archer.
    qf::Ref<game::playerManeger> playerManeger;
};

}  // namespace game
