// The Box2D world of the running scene: bodies and fixtures kept in step with the components, the world
// step, and the contact reports delivered after it.
#pragma once
#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "platform/Physics.h"

namespace qf {

class Engine;
class PhysicsSystem;

// The world's record of one body: a Rigidbody's, or the still body that holds the colliders of an object
// with no Rigidbody above it.
struct BodyState {
    PhysicsSystem* system = nullptr;
    b2Body* body = nullptr;
    Object* object = nullptr;
    Handle objectHandle;
    Rigidbody* rb = nullptr;  // null for a still body
    int fixtures = 0;         // colliders riding on it
    bool massDirty = true;
    // The object's world pose when the body and the object last agreed; a change means code moved it.
    bool synced = false;
    uint64_t version = 0;
    Vec2 objectPosition;
    float objectRotation = 0;
    // Kinematic body moved from code this step: its own velocity comes back after the step.
    bool restoreVelocity = false;
    // Pose at the start of the step, for the sweeps of continuous bodies.
    b2Vec2 beforePosition{0, 0};
    float beforeAngle = 0;
    // The object's pose before its last step (after any move by code), which drawing interpolates from.
    Vec2 drawFrom;
    float drawFromRotation = 0;
};

struct ColliderState {
    PhysicsSystem* system = nullptr;
    Collider* collider = nullptr;
    BodyState* host = nullptr;
    std::vector<b2Fixture*> fixtures;
    // What the fixtures were built from.
    Affine relative;  // the collider object's frame in the host body's frame
    std::vector<ShapePart> parts;
    bool trigger = false;
    int layer = 0;
    float friction = 0, bounciness = 0;
    std::string warnedLayer;  // an unknown layer name already reported
    bool warnedShape = false;
};

class PhysicsSystem : public EngineSystem, public PhysicsWorld {
public:
    static constexpr int kMaxLayers = 16;

    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;

    // EngineSystem
    void physicsStep(Engine& e, float dt) override;
    void sceneUnloading(Engine& e) override;
    void sceneLoaded(Engine& e) override;

    // PhysicsWorld
    Vec2 gravity() const override;
    void setGravity(Vec2 g) override;
    std::optional<RaycastHit> raycast(Vec2 origin, Vec2 direction, float distance, bool hitTriggers) override;
    std::vector<std::string> layerNames() const override { return layers_; }
    bool layersCollide(const std::string& a, const std::string& b) const override;

    // Called by the components.
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void applySettings(const PhysicsSettings& s);
    void resetSettings();
    bool touching(const Collider& a, const Collider& b) const;

    // Applies a Rigidbody's settings to its body (mass, type, damping...).
    void configure(BodyState& s);

    // The rigid move from the body's stepped pose to its drawn pose, `fraction` of the way from its last
    // step to the next (the identity for a still body, or one moved by code since its step).
    static bool drawCorrection(const Rigidbody& rb, float fraction, Affine& out);

    b2World& world() { return *world_; }
    Engine& engine() { return engine_; }
    int layerIndex(const std::string& name) const;

private:
    struct PairKey {
        uint64_t a = 0, b = 0;
        auto operator<=>(const PairKey&) const = default;
    };
    // One side of a contact as the reports need it, kept so that an end can be told after the collider
    // has left the world.
    struct Side {
        Ref<Collider> collider;
        Ref<Object> colliderObject;
        Ref<Object> bodyObject;            // the object of its Rigidbody, when that is another one
        std::string colliderTag, bodyTag;  // as they were, for ends told after an object is gone
        Vec2 velocity;
    };
    struct Pair {
        Side a, b;
        bool trigger = false;
        Vec2 point;
        Vec2 normal;  // from a towards b
    };
    enum class Phase { Enter, Stay, Exit };
    struct Report {
        Phase phase;
        Pair pair;
    };

    void syncBefore(float dt);
    void syncAfter(float dt);
    void collectContacts(std::map<PairKey, Pair>& now, std::vector<PairKey>& order);
    void sweepContinuous(std::map<PairKey, Pair>& now, std::vector<PairKey>& order);
    void kinematicTriggers(std::map<PairKey, Pair>& now, std::vector<PairKey>& order);
    void addTriggerPair(std::map<PairKey, Pair>& now, std::vector<PairKey>& order, b2Fixture* f, b2Fixture* g,
                        Vec2 point);
    void report();
    void deliver(const Report& r, bool sideA);

    void createBody(Rigidbody& rb);
    void destroyBody(BodyState& s);
    BodyState* hostFor(Collider& c);
    BodyState* stillBody(Object& o);
    void releaseHost(BodyState* host);
    void build(ColliderState& cs, BodyState& host, const Affine& relative, std::vector<ShapePart> parts,
               int layer);
    void destroyFixtures(ColliderState& cs);
    // Ends every contact of `c`, telling the other sides.
    void endContactsOf(const Collider& c);
    Side sideOf(const Collider& c) const;
    static PairKey keyOf(const Collider& a, const Collider& b);
    void setFilters();
    // Moves a body to its object when code moved the object.
    void follow(BodyState& s, float dt);
    void applyMass(BodyState& s);
    void writePose(BodyState& s);
    void remember(BodyState& s);

    Engine& engine_;
    std::unique_ptr<b2World> world_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::unordered_map<Object*, std::unique_ptr<BodyState>> stillBodies_;
    std::map<PairKey, Pair> pairs_;  // touching after the last step
    std::vector<PairKey> pairOrder_;
    std::vector<Report> pendingEnds_;
    std::vector<std::string> layers_{"Default"};
    uint16_t masks_[kMaxLayers];
    bool filtersDirty_ = true;
};

// The world of `e`, or null when the run has none.
PhysicsSystem* physicsOf(Engine& e);

}  // namespace qf
