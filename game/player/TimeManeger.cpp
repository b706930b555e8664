/*
 * Runs the slow-motion skill. `SlowDown` spends a stored use, drops the time scale and starts the
 * cooldown routine; `update` then raises the scale a little each frame and sets the button.
 * `count` ties these together: it is 0 when a cooldown starts and must be back at 1 before the
 * skill can be used again.
 */
#include "game/player/TimeManeger.h"

#include "platform/Registry.h"

#include <algorithm>
#include <string>

#include "game/audio/audioManage.h"
#include "game/flow/mainMenu.h"
#include "game/player/skillCooldown.h"
#include "game/progress/colletion.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(TimeManeger)

void TimeManeger::reflect(qf::TypeBuilder<TimeManeger>& t) {
    QF_FIELDS(t, slowDownFacter, slowDownLength, count, menu, deed, image, button, cooldown, num, endsound,
              audioManage);
    QF_OP(t, SlowDown);
    QF_OP(t, resetTime);
}

namespace {
int uses(qf::Prefs& prefs) {
    return prefs.getInt(prefKeys::slowdown.key, prefKeys::slowdown.fallback);
}
}  // namespace

int TimeManeger::usesLeft() {
    // Read again only when the store has moved: the button is set every frame.
    qf::Prefs& prefs = engine().prefs();
    // The cached number holds only for the same store at the same revision; a change of either
    // forces a new read.
    if (!usesRead_ || usesFrom_ != &prefs || usesAt_ != prefs.revision()) {
        uses_ = uses(prefs);
        usesFrom_ = &prefs;
        usesAt_ = prefs.revision();
        usesRead_ = true;
    }
    return uses_;
}

// Only ever switches the button off; switching it on is left to `update`, which also looks at the
// cooldown.
void TimeManeger::refresh() {
    int left = uses(engine().prefs());
    if (left <= 0 && button) button->setInteractable(false);
    if (num) num->setText(std::to_string(left));
}

void TimeManeger::start() {
    audioManage = game::audioManage::Instance();
    refresh();
    qf::Prefs& prefs = engine().prefs();
    cooldown = prefs.getInt(prefKeys::slowcooldown.key, prefKeys::slowcooldown.fallback);
    slowDownLength = float(prefs.getInt(prefKeys::slowdowntime.key, prefKeys::slowdowntime.fallback));
    if (image) image->setFillAmount(float(cooldown));
    count = 0;
    startRoutine(skillCooldown(cooldown, count, image, menu));
}

void TimeManeger::update() {
    // Without this return the climb below would raise the time scale during a pause.
    if (mainMenu* m = menu.get(); m && m->isPause) return;
    qf::Engine& e = engine();
    const qf::Time& t = e.time();
    // Any drop that is not a pause climbs back; a zero length would divide by zero, so it snaps back.
    float climb = slowDownLength > 0 ? t.unscaledDeltaTime / slowDownLength : 1.0f;
    // With a length of 2 s, a real frame of 0.016 s adds 0.008, so the climb from 0.05 to 1 takes
    // about 1.9 s.
    e.setTimeScale(std::clamp(t.timeScale + climb, 0.0f, 1.0f));
    if (qf::Button* b = button.get()) b->setInteractable(count >= 1 && usesLeft() > 0);
    if (t.timeScale > 0.8f && endsound) {
        if (!audioManage) audioManage = game::audioManage::Instance();
        if (audioManage) audioManage->play("select");
        endsound = false;
    }
}

void TimeManeger::SlowDown() {
    qf::Prefs& prefs = engine().prefs();
    if (colletion::getSkill(prefs, prefKeys::slowdown.key) > 0 && count == 1) {
        endsound = true;
        if (!audioManage) audioManage = game::audioManage::Instance();
        if (audioManage) audioManage->play("power");
        colletion::removeSkill(prefs, prefKeys::slowdown.key);
        engine().setTimeScale(slowDownFacter);
        // Reads the scale just set, so it has to follow `setTimeScale`: a factor of 0.05 gives a
        // step of 0.001 s.
        engine().setPhysicsStep(0.02f * engine().time().timeScale);
        count = 0;
        startRoutine(skillCooldown(cooldown, count, image, menu));
    }
    refresh();
}

void TimeManeger::resetTime() {
    engine().setTimeScale(1);
    count = 1;
}

}  // namespace game
