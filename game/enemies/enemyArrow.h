// An arrow an enemy archer looses: nocked on the archer's string, launched at the release, turned along
// its path, and removed five seconds after it leaves the bow. It hurts the player once, at its first
// contact with them.
#pragma once
#include "game/enemies/enemyBase.h"
#include "platform/Input.h"
#include "platform/Registry.h"
#include "platform/Routine.h"

namespace qf {
class Rigidbody;
class ParticleSystem;
}  // namespace qf

namespace game {

class audioManage;

class enemyArrow : public enemyBase {
public:
    static constexpr float kLifetime = 5;
    // Light, so that it does not shove the player it strikes; its flight is the same at any mass.
    static constexpr float kMass = 0.01f;

    qf::Ref<qf::Object> startPosition;  // the archer's drawing hand
    qf::Ref<qf::Object> endPosition;    // the archer's arrow rest
    bool shoot = false;                 // loosed
    float force = 40;                   // launch speed per unit of draw length
    qf::Ref<qf::Object> sprite;
    qf::Touch aim;
    bool aaa = false;  // held on the string
    int damage = 35;   // dealt to the player at the first contact
    qf::Ref<qf::Object> damageTxt;
    qf::Ref<qf::ParticleSystem> particleBoold;
    qf::Ref<game::audioManage> audioManage;

    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(const qf::Contact& c) override;

    qf::Routine setArrow();
    void Shoot();
    bool hasHit() const { return hit; }
    float flightAngle() const { return ang; }
    float drawLength() const { return length; }

    static void reflect(qf::TypeBuilder<enemyArrow>& t);

private:
    void place();

    float ang = 0;
    qf::Ref<qf::Rigidbody> rb;
    float length = 0;
    float count = 0;
    bool hit = false;  // has hurt the player; stops the turning
    bool check = false;
    int counst = 0;
};

}  // namespace game
