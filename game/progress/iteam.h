// One shop offer for coins, bound to one saved key: a count (uses, arrows), a duration, a cooldown or a
// one-time item. Its button calls the matching purchase; the offer disables itself at its limit.
#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Text;
}

namespace game {

class audioManage;

class iteam : public qf::Component {
public:
    std::string nam;           // the saved key the offer changes
    int val = 0;               // base price in coins
    qf::Ref<qf::Object> btn;   // the offer's button; for a one-time item, what is shown while owned
    qf::Ref<qf::Text> txt;     // the price
    bool item = false;         // a one-time item rather than a value
    qf::Ref<qf::Text> numtxt;  // the current value
    int max = 0;               // highest count or duration, lowest cooldown
    bool isreduse = false;     // the value goes down with each purchase (cooldowns)
    bool time = false;         // the price grows with each step away from the default
    int defaltValue = 0;       // the value before any purchase: the play default of `nam`
    int addCount = 1;          // added by one purchase of a count; 0 means 1

    void start() override;

    void addIteam();
    void addSkill();
    void addtime();
    void reduseCooldown();

    // val x (steps away from the default + 1).
    int price() const;

    static void reflect(qf::TypeBuilder<iteam>& t);

private:
    int stored() const;
    void showValue();
    void setInteractable(bool on);
    void bought(bool ok);

    qf::Ref<game::audioManage> audioManage;
};

}  // namespace game
