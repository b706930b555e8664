// A kill zone below the level: whatever player or enemy stays in it loses 1000 hit points every physics step.
#pragma once
#include "platform/Component.h"

namespace qf {
struct Contact;
}

namespace game {

class underGround : public qf::Component {
public:
    void onCollisionStay(const qf::Contact& c) override;
    void onTriggerStay(const qf::Contact& c) override;

    static void reflect(qf::TypeBuilder<underGround>& t);
};

}  // namespace game
