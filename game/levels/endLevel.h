// The level end: the player entering it wins the level.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
struct Contact;
}

namespace game {

class mainMenu;

class endLevel : public qf::Component {
public:
    qf::Ref<game::mainMenu> mainMenu;

    void start() override;
    void onTriggerEnter(const qf::Contact& c) override;

    static void reflect(qf::TypeBuilder<endLevel>& t);
};

}  // namespace game
