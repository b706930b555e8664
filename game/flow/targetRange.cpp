/*
 * Runs a timed score round. start() loads the best score and fills the clock, update() counts down
 * unless the menu is paused, and addScore() collects points until finish() sets over. That flag
 * closes the round for good: later hits and ticks return at once, so the result is stored and
 * announced only once.
 */
#include "game/flow/targetRange.h"

#include <cmath>
#include <string>

#include "game/archery/bowsriptStatic.h"
#include "game/audio/audioManage.h"
#include "game/flow/mainMenu.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(targetRange)

void targetRange::reflect(qf::TypeBuilder<targetRange>& t) {
    QF_FIELDS(t, scoreText, bestText, timeText, panelText, panel, bow, menu, roundTime, timeLeft, score, best,
              over);
    QF_OP(t, addScore);
}

void targetRange::start() {
    best = engine().hasPrefs()
               ? engine().prefs().getInt(prefKeys::targetbest.key, prefKeys::targetbest.fallback)
               : 0;
    timeLeft = roundTime;
    show();
}

void targetRange::addScore(int points) {
    if (over || points <= 0) return;
    score += points;
    show();
}

void targetRange::update() {
    if (over || (menu && menu->isPause)) return;
    timeLeft -= engine().time().deltaTime;
    if (timeLeft <= 0) {
        // Time is clamped before finish(), so the closing show() prints 0 and not a negative
        // number.
        timeLeft = 0;
        finish();
    }
    show();
}

void targetRange::show() {
    if (scoreText) scoreText->setText(std::to_string(score));
    // The best line climbs with the score during the round, although best itself changes only in
    // finish().
    if (bestText) bestText->setText("Best " + std::to_string(std::max(best, score)));
    // Rounded up, so 0.2 seconds left still reads 1, and 0 appears only when the round is over.
    if (timeText) timeText->setText(std::to_string(int(std::ceil(timeLeft))));
}

void targetRange::finish() {
    over = true;
    if (bow) bow->deed = true;
    // Compared before best is overwritten. A tie is no record: 30 against a best of 30 shows the
    // plain score.
    bool record = score > best;
    if (record) {
        best = score;
        if (engine().hasPrefs()) engine().prefs().setInt(prefKeys::targetbest.key, best);
    }
    if (panelText)
        panelText->setText((record ? "New best: " : "Score ") + std::to_string(score) +
                           (record ? "" : "\nBest " + std::to_string(best)));
    if (panel) panel->setActive(true);
    if (auto* audio = audioManage::Instance()) audio->play(record ? "win" : "star");
}

}  // namespace game
