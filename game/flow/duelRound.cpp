/*
 * Polls both archers until at least one has fallen, settles the winner, stops the bows and starts
 * the routine that shows the result after the delay. The winner must be set before the panel
 * opens, because line() picks its text from it.
 */
#include "game/flow/duelRound.h"

#include "game/audio/audioManage.h"
#include "game/flow/duelArcher.h"
#include "platform/Engine.h"
#include "platform/Registry.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(duelRound)

void duelRound::reflect(qf::TypeBuilder<duelRound>& t) {
    QF_FIELDS(t, leftArcher, rightArcher, panel, winnerText, leftWins, rightWins, drawText, delay, over,
              winner);
}

std::string duelRound::line() const {
    switch (winner) {
        case left:
            return leftWins;
        case right:
            return rightWins;
        case both:
            return drawText;
        default:
            return "";
    }
}

void duelRound::update() {
    if (over) return;
    bool leftDown = leftArcher && leftArcher->fallen();
    bool rightDown = rightArcher && rightArcher->fallen();
    if (!leftDown && !rightDown) return;
    // Later updates now return early, so the routine starts once and a second fall during the
    // delay no longer changes the winner.
    over = true;
    // Left down alone gives right, right down alone gives left.
    winner = leftDown && rightDown ? both : leftDown ? right : left;
    // The one left standing draws no more: the round is decided.
    if (leftArcher) leftArcher->stopBow();
    if (rightArcher) rightArcher->stopBow();
    startRoutine(showPanel());
}

qf::Routine duelRound::showPanel() {
    // Time to watch the fall before the panel covers it.
    co_await qf::seconds(delay);
    if (winnerText) winnerText->setText(line());
    if (panel) panel->setActive(true);
    if (auto* audio = audioManage::Instance()) audio->play("win");
}

}  // namespace game
