// The duel's round: it ends when an archer falls (both at once is a draw), stops both bows and, a moment
// later, shows the round panel with the winner's line and plays "win".
//
// Scene sets: `leftArcher`, `rightArcher`, `panel` (hidden; its buttons play again or go to the menu),
// `winnerText`, `leftWins`, `rightWins`, `drawText`, `delay` (seconds of game time before the panel).
// Others may read `over` and `winner`.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace qf {
class Text;
}  // namespace qf

namespace game {

class duelArcher;

class duelRound : public qf::Component {
public:
    enum Winner { none = 0, left = 1, right = 2, both = 3 };

    qf::Ref<game::duelArcher> leftArcher, rightArcher;
    qf::Ref<qf::Object> panel;
    qf::Ref<qf::Text> winnerText;
    std::string leftWins = "Left archer wins!";
    std::string rightWins = "Right archer wins!";
    std::string drawText = "Both fall: a draw";
    float delay = 1.5f;

    bool over = false;
    int winner = none;  // who is left standing

    // The line the panel shows for `winner`.
    std::string line() const;

    void update() override;

    static void reflect(qf::TypeBuilder<duelRound>& t);

private:
    qf::Routine showPanel();
};

}  // namespace game
