// Sets the trigger "nextlevel" on an animator of the menu when a button asks.
//
// Scene sets: `animator`.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Registry.h"

namespace qf {
class Animator;
}

namespace game {

class animemanager : public qf::Component {
public:
    qf::Ref<qf::Animator> animator;

    void nextLevel();

    static void reflect(qf::TypeBuilder<animemanager>& t);
};

}  // namespace game
