// One gem-to-coin exchange offer of the shop.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Text;
}

namespace game {

class audioManage;

class coinBuy : public qf::Component {
public:
    int coins = 0;               // coins received
    int val = 0;                 // gems paid
    qf::Ref<qf::Text> text;      // shows `val`
    qf::Ref<qf::Text> cointext;  // shows "<coins> coins"

    void start() override;
    void buyCoin();

    static void reflect(qf::TypeBuilder<coinBuy>& t);

private:
    qf::Ref<game::audioManage> audioManage;
};

}  // namespace game
