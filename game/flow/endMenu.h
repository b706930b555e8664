// The ledger of one run of a campaign level and the screen that shows its result: coins and stars of the
// run, continuing after a loss and doubling the run's coins.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Registry.h"

namespace qf {
class Button;
class Text;
}  // namespace qf

namespace game {

class playerManeger;

class endMenu : public qf::Component {
public:
    qf::Ref<qf::Text> coinTxt;
    qf::Ref<qf::Text> starsTxt;
    qf::Ref<game::playerManeger> playerManeger;
    qf::Ref<qf::Object> panel;
    qf::Ref<qf::Object> x2coin;
    qf::Ref<qf::Text> starTxtgame;
    qf::Ref<qf::Object> countiueBtn;
    // The continue-for-coins button: not interactable while the balance is below the price.
    qf::Ref<qf::Button> continueCoins;

    static constexpr int kContinuePrice = 1000;

    void start() override;
    void update() override;

    void addCoin(int i);
    void addStars(int i);
    void continueGame();
    void videoContinue();
    void setNew();
    void doubleCoin();
    void endgame();
    int getStars() { return stars; }
    int getStartcoins() const { return startcoins; }

    static void reflect(qf::TypeBuilder<endMenu>& t);

private:
    int startcoins = 0;  // coins earned in this scene, doubling included
    int stars = 0;       // stars picked up in this scene
    bool issetnew = false;
    bool isdouble = false;
};

}  // namespace game
