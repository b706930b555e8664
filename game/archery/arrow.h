// An arrow of the player's bow: rides on the drawing hand while nocked, flies under gravity once loosed,
// turns along its path and hurts the enemies it strikes.
#pragma once
#include "platform/Component.h"
#include "platform/Fresh.h"
#include "platform/Input.h"
#include "platform/Math.h"

namespace qf {
class Rigidbody;
class ParticleSystem;
}  // namespace qf

namespace game {

class audioManage;

class arrow : public qf::Component {
public:
    static constexpr float kDefaultForce = 40;
    static constexpr float kDamage = 60;
    static constexpr float kMass = 0.01f;
    static constexpr float kGravityScale = 2;
    static constexpr float kLifetime = 5;

    arrow() = default;
    arrow(const arrow&) = default;

    qf::Ref<qf::Object> startPosition;  // the drawing hand
    qf::Ref<qf::Object> endPosition;    // the bow's front point
    bool aaa = false;                   // held on the bow
    bool shoot = false;                 // loosed
    float force = kDefaultForce;
    float ang = 0;
    float length = 0;
    float shortening = 0;  // taken off the hand-to-front distance (the other bows loose a little slower)
    int index = 0;
    qf::Ref<qf::Rigidbody> rb;
    float count = 0;
    bool hit = false;
    qf::Ref<qf::ParticleSystem> particleBoold;
    qf::Ref<qf::ParticleSystem> fire, poison;
    qf::Touch aim;
    qf::Cached<game::audioManage> audioManage;

    // The launch velocity for direction `degrees` with speed force x |length|: (-s, 0) turned.
    static qf::Vec2 launchVelocity(float force, float length, float degrees);
    static bool piercing(int type) { return type == 4 || type == 6; }

    void awake() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const qf::Contact& c) override;
    void onTriggerEnter(const qf::Contact& c) override;

    void Shoot();

    static void reflect(qf::TypeBuilder<arrow>& t);

private:
    void hitEnemy(qf::Object& enemy);
    void play(const char* cue);
    void launch(qf::Object& o, float degrees);
};

}  // namespace game
