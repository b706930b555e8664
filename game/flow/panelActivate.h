// Stacked panels, siblings under one parent: `activate(n)` clicks and brings panel n to the front, last
// among the panels; the others keep their order.
//
// Scene sets: `panels`, in their sibling order. Tabs and buttons call `activate` with a panel's position.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Registry.h"

namespace game {

class audioManage;

class panelActivate : public qf::Component {
public:
    std::vector<qf::Ref<qf::Object>> panels;

    void start() override;
    void activate(int n);

    static void reflect(qf::TypeBuilder<panelActivate>& t);

private:
    qf::Ref<game::audioManage> audioManage;
};

}  // namespace game
