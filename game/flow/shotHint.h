// A teaching hint ("drag back and let go") that stays up until the player's first arrow hits one of the
// targets, then goes for good.
//
// Scene sets: `hint` (the object shown), `targets` (the hit points of the targets meant for it), `menu`
// (optional: the flow controller; the hint steps aside while the pause or end panel is up).
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace game {

class health;
class mainMenu;

class shotHint : public qf::Component {
public:
    qf::Ref<qf::Object> hint;
    std::vector<qf::Ref<game::health>> targets;
    qf::Ref<game::mainMenu> menu;

    void update() override;

    static void reflect(qf::TypeBuilder<shotHint>& t);

private:
    bool done = false;
};

}  // namespace game
