// One archer of the duel. Its body's colliders go on a layer of their own, so that its own arrows (on a layer
// that ignores this one) pass it while the other archer's arrows strike it; it wears an outfit of its own so
// the two can be told apart; and its bow stops when it falls.
//
// Scene sets: `bow`, `health`, `layer` (a layer the scene's PhysicsSettings lists), `outfit` (-1: the worn
// one). Others may call `fallen`.
#pragma once
#include <string>

#include "platform/Component.h"

namespace game {

class player2;
class health;

class duelArcher : public qf::Component {
public:
    qf::Ref<game::player2> bow;
    qf::Ref<game::health> health;
    std::string layer;
    int outfit = -1;

    bool fallen() const;
    // Stops the bow: the round is over, or the archer fell.
    void stopBow();

    void awake() override;
    void update() override;

    static void reflect(qf::TypeBuilder<duelArcher>& t);

private:
    bool dressed = false;
};

}  // namespace game
