// The target practice round: a clock runs down while the targets score; at the end the bow stops, the best
// score is kept under "targetbest" and the panel shows both.
//
// Scene sets: `scoreText`, `bestText`, `timeText`, `panel` (hidden), `panelText`, `bow` (the standing bow,
// stopped at the end), `menu` (its pause holds the clock), `roundTime` (seconds of game time). Targets call
// `addScore`.
#pragma once
#include "platform/Component.h"
#include "platform/Routine.h"

namespace qf {
class Text;
}  // namespace qf

namespace game {

class bowsriptStatic;
class mainMenu;

class targetRange : public qf::Component {
public:
    qf::Ref<qf::Text> scoreText, bestText, timeText, panelText;
    qf::Ref<qf::Object> panel;
    qf::Ref<game::bowsriptStatic> bow;
    qf::Ref<game::mainMenu> menu;
    float roundTime = 45;

    float timeLeft = 0;
    int score = 0;
    int best = 0;
    bool over = false;

    // A hit: adds to the score while the round runs.
    void addScore(int points);

    void start() override;
    void update() override;

    static void reflect(qf::TypeBuilder<targetRange>& t);

private:
    void show();
    void finish();
};

}  // namespace game
