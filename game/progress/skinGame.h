// In play: puts the worn skin of a category on its parts; on an arrow, the bow picks the look instead.
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"

namespace game {

class skintype;

class skinGame : public qf::Component {
public:
    skinGame() = default;

    std::vector<qf::Ref<game::skintype>> skintypes;
    std::string type = "bowskin";
    int index = 0;
    bool isarrow = false;

    void start() override;
    void changeSkin(int i);
    void setIndex(int i);

    static void reflect(qf::TypeBuilder<skinGame>& t);
};

}  // namespace game
