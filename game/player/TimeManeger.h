// Slow motion: drops the game time scale to `slowDownFacter` and lets it climb back to 1, linearly in real
// time over `slowDownLength` seconds; shortens the physics step with it (for the rest of the run). Spends
// one stored use per switch-on and cools down between uses; a level begins cooling down.
#pragma once
#include <cstdint>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Button;
class Prefs;
class Image;
class Text;
}  // namespace qf

namespace game {

class mainMenu;
class audioManage;

class TimeManeger : public qf::Component {
public:
    float slowDownFacter = 0.05f;  // the time scale right after a switch-on
    float slowDownLength = 1;      // real seconds of the climb from 0 to 1; from "slowdowntime" at start
    float count = 1;               // 1 ready, 0 cooling down
    qf::Ref<game::mainMenu> menu;
    bool deed = false;         // the player's dead flag, written by the bow every frame
    qf::Ref<qf::Image> image;  // the cooldown overlay
    qf::Ref<qf::Button> button;
    int cooldown = 10;      // seconds, from "slowcooldown" at start
    qf::Ref<qf::Text> num;  // uses left
    bool endsound = false;  // the end cue is still to play

    void start() override;
    void update() override;

    void SlowDown();
    // The time scale back to 1 and the skill ready at once (for scene events).
    void resetTime();

    static void reflect(qf::TypeBuilder<TimeManeger>& t);

private:
    void refresh();
    int usesLeft();

    qf::Ref<game::audioManage> audioManage;
    // The stored uses as read from `usesFrom_` at its revision `usesAt_`.
    bool usesRead_ = false;
    int uses_ = 0;
    const qf::Prefs* usesFrom_ = nullptr;
    uint64_t usesAt_ = 0;
};

}  // namespace game
