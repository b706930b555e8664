// The special effect an arrow leaves on the enemy it strikes: fire and poison burn it over time and carry
// the arrow's flame or cloud over onto it, ice freezes it for five seconds, anything else only sounds.
// While a burn, a poisoning or a freeze runs, a marker of its own shape shows over the enemy.
#pragma once
#include "game/enemies/enemyBase.h"
#include "platform/Routine.h"

namespace qf {
enum class StatusMark;
class Animator;
class ParticleSystem;
}  // namespace qf

namespace game {

class health;
class enemyMovement;
class audioManage;

class arrowEfect : public enemyBase {
public:
    static constexpr double kTick = 0.2;  // seconds between burn ticks
    static constexpr float kBurnTime = 5;
    static constexpr double kBurnSeconds = 26 * kTick;  // how long a burn's ticks run (its marker shows)
    static constexpr int kFreezeSeconds = 5;
    static constexpr float kFireDamage = 2;
    static constexpr float kPoisonDamage = 5;
    // A flame left behind when an effect ends burns out after this long.
    static constexpr float kLeftBehindTime = 5;

    qf::Ref<game::health> health;
    qf::Ref<game::enemyMovement> enemyMovement;  // absent on an archer
    qf::Ref<qf::Animator> animator;              // switched off while frozen, so the pose holds
    qf::Ref<qf::Object> ice;                     // the ice overlay, shown while frozen
    float damage = 0;                            // one burn tick, shared by every running burn
    qf::Ref<qf::Object> particle;                // the effect last taken over from an arrow
    qf::Ref<game::audioManage> audioManage;

    void start() override;

    // An arrow of type `index` struck; `f` and `po` are that arrow's fire and poison effects.
    void hit(int index, qf::ParticleSystem* f, qf::ParticleSystem* po);
    void setNormal();
    bool frozen() const;

    static void reflect(qf::TypeBuilder<arrowEfect>& t);

private:
    void burn(qf::ParticleSystem* effect, float tick);
    // The marker over the enemy while an effect runs (drawing only).
    void mark(qf::StatusMark m, double seconds);
    void unmark(qf::StatusMark m);
    qf::Routine burning();
    qf::Routine freeze();
};

}  // namespace game
