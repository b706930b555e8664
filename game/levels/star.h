// A collectable star: counted once on the end screen, then hidden.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
struct Contact;
}

namespace game {

class endMenu;

class star : public qf::Component {
public:
    qf::Ref<game::endMenu> endMenu;

    void start() override;
    void onTriggerEnter(const qf::Contact& c) override;

    static void reflect(qf::TypeBuilder<star>& t);

private:
    bool iscolect = false;
};

}  // namespace game
