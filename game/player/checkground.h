// The feet sensor: a trigger at the archer's feet that reports whether he stands on ground.
#pragma once
#include "platform/Component.h"

namespace game {

class checkground : public qf::Component {
public:
    checkground() = default;

    bool grounged = true;

    void onTriggerEnter(const qf::Contact& c) override;
    void onTriggerStay(const qf::Contact& c) override;
    void onTriggerExit(const qf::Contact& c) override;

    static void reflect(qf::TypeBuilder<checkground>& t);
};

}  // namespace game
