// What the generated-level and endless spawners share: the enemy template they copy, the live count that
// kills lower, the player they place enemies around, and the copying itself.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace game {

class playerManeger;
class enemyHealth;
class enemyScript;
class disable;

class enemySpawner : public qf::Component {
public:
    int liveEnemys = 0;
    qf::Ref<qf::Object> enemy;  // the enemy template
    int numOfEnemy = 10;
    // The player. After a death the spawner takes the player manager's new archer when this one is gone.
    qf::Ref<qf::Object> player;
    float distance = 25;
    std::vector<qf::Ref<qf::Object>> enemys;
    std::vector<qf::Vec3> points;
    float range = 0;
    int index = 0;
    qf::Ref<qf::Object> panel;
    int heathAmount = 70;

    // Called by each kill.
    void removeEnemy(int i) { liveEnemys -= i; }

protected:
    enemySpawner() = default;
    enemySpawner(const enemySpawner&) = default;

    // The live player, learning the player manager's current archer when `player` is unset or gone; a
    // new archer is handed to every copy made so far.
    qf::Object* livePlayer();
    // Points every copy made so far at `plyer`: its archer's target and its `disable` switch.
    void pointCopiesAt(qf::Object* plyer);
    // Removes the holder (an archer's own ledge) of each copy whose enemy is gone after its kill.
    void clearHolders();
    // Copies the template at `at` with no rotation and activates the copy; with `h` >= 0 its enemyHealth's
    // bar value (and hit points) starts there.
    qf::Object* spawn(qf::Vec3 at, float h);
    // Points a copy's kill notice at this spawner.
    virtual void claim(enemyHealth& copy) = 0;

private:
    // What a copy needs to learn a new player, found once when it is made: the template may carry its
    // `disable` on itself, on a child (an archer on its own ledge) or on its parent.
    struct Copy {
        qf::Ref<game::enemyScript> archer;
        qf::Ref<game::disable> switcher;
        qf::Ref<qf::Object> holder;  // the copy's root when the enemy stands below it
        qf::Ref<qf::Object> body;    // the object with the enemyHealth
    };
    std::vector<Copy> copies;
    qf::Ref<game::playerManeger> manager;
    bool managerLooked = false;
    qf::Ref<qf::Object> seenPlayer;
};

}  // namespace game
