// The Box2D world of the running scene: bodies and fixtures kept in step with the components, the world
// step, and the contact reports delivered after it.
#pragma once
#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/physics/PairTable.h"
#include "engine/physics/Shapes.h"
#include "platform/Physics.h"

namespace qf {

class EngineCore;
class PhysicsSystem;

// The world's record of one body: a Rigidbody's, or the still body that holds the colliders of an object
// with no Rigidbody above it.
struct alignas(64) BodyState {
    // The first cache line holds what each step reads and writes of every body.
    b2Body* body = nullptr;
    Object* object = nullptr;
    Rigidbody* rb = nullptr;  // null for a still body
    // The object's world pose when the body and the object last agreed; a change means code moved it.
    uint64_t version = 0;
    // How much writing the stepped pose back to the object has added to its transform versions, in all.
    uint64_t poseWrites = 0;
    Vec2 objectPosition;
    float objectRotation = 0;
    int fixtures = 0;  // colliders riding on it
    bool synced = false;
    bool massDirty = true;
    // Kinematic body moved from code this step: its own velocity comes back after the step.
    bool restoreVelocity = false;
    // Pose at the start of the step, for the sweeps of continuous bodies.
    b2Vec2 beforePosition{0, 0};
    float beforeAngle = 0;
    // The object's pose before its last step (after any move by code), which drawing interpolates from.
    Vec2 drawFrom;
    float drawFromRotation = 0;
    PhysicsSystem* system = nullptr;
    Handle objectHandle;
    const std::string* tag = nullptr;  // the object's tag, interned (see PhysicsSystem::tagOf)
    uint32_t tagVersion = 0;           // the object's tag version it was interned at
};

// One side of a contact as the reports need it, kept so that an end can be told after the collider has
// left the world.
struct ContactSide {
    Ref<Collider> collider;
    Ref<Object> colliderObject;
    Ref<Object> bodyObject;  // the object of its Rigidbody, when that is another one
    // The tags as they were (interned), for ends told after an object is gone.
    const std::string* colliderTag = nullptr;
    const std::string* bodyTag = nullptr;
    Vec2 velocity;
    // The contact hooks of its receivers (see receiverHooks) as of the structure version noted: while
    // nothing came, went or moved since, a report with none of them is told to nobody on this side.
    uint8_t hooks = 0;
    uint64_t hooksVersion = ~uint64_t(0);
};

struct alignas(64) ColliderState {
    // The first cache line holds all that the step's quick check of a resting box, circle or capsule reads.
    // The host's pose writes (below), or a zero that stays one for a still host, which nothing writes back
    // to: the check need not read that host's record. Null while there is no host.
    const uint64_t* hostWrites = nullptr;
    // When the fixtures were last found current: the engine's hierarchy epoch, and the object's transform
    // versions summed to the root less the host's pose writes then (a body coming or going, or a new layer
    // table, clears `settled` where it matters). While the versions are that plus the host's pose writes
    // now, host and place hold.
    uint64_t settledHierarchy = 0, settledBase = 0;
    bool settled = false;
    bool inputsKnown = false;
    bool posesKnown = false;
    bool warnedShape = false;
    int layerFound = -1;  // `layerName`'s index in the layer table of `layersVersion`
    // The collider's fields `parts` and the fixtures' flags were last found to come from (noted whenever
    // the fixtures are found current or built).
    ColliderInputs inputs;
    uint64_t layersVersion = 0;
    BodyState* host = nullptr;  // set with hostWrites (PhysicsSystem::setHost)
    std::string layerName;      // the layer name last looked up
    int layer = 0;
    PhysicsSystem* system = nullptr;
    Collider* collider = nullptr;
    std::vector<b2Fixture*> fixtures;
    // What the fixtures were built from.
    Affine relative;  // the collider object's frame in the host body's frame
    std::vector<ShapePart> parts;
    std::string warnedLayer;  // an unknown layer name already reported
    // The host found last, valid while the path up to it is the same; cleared when a body it concerns
    // comes or goes.
    BodyState* foundHost = nullptr;
    std::vector<Object*> path;  // the collider's object up to the host's (to the root for a still body)
    // The local poses along that path when `relative` was last found current; unchanged, so is it.
    struct Pose {
        Vec3 position, scale;
        float rotation = 0;
        bool operator==(const Pose&) const = default;
    };
    std::vector<Pose> poses;
    uint64_t hostParentVersion = 0;
    const std::string* tag = nullptr;  // its object's tag, interned
    uint32_t tagVersion = 0;
    // The contact hooks of the components its contacts go to, for the objects and structure version noted.
    uint8_t hooks = 0;
    bool hooksKnown = false;
    uint64_t hooksVersion = 0;
    const Object* hooksFor[2] = {};
    // What each step's contacts read of the collider, on two lines of their own: its key, and its side of a
    // contact as last made (velocity aside) for the host epoch (0: not made; a new host clears it),
    // structure version and tag versions noted. While those hold, it is made the same again.
    struct alignas(64) Contacts {
        uint32_t tagVersion = 0, bodyTagVersion = 0;  // the latter for a side that names a body's object
        uint64_t hosts = 0, structure = 0;
        const Object* object = nullptr;  // the collider's (it keeps it for life)
        // The collider's handle as a pair key takes it (it keeps its handle for life).
        uint64_t key = 0;
        ContactSide side;
    } contacts;
    // Each fixture's mass as its shape was last set, for the body's balance (density 0: not noted).
    std::vector<b2MassData> masses;
    // Each receiver's components whose types have contact hooks, by place, for the contact hooks' key
    // above (a count of kNotListed: more than fit here, or past the places a byte holds).
    static constexpr uint8_t kHookedMax = 7, kNotListed = 0xFF;
    uint8_t hookedCount[2] = {kNotListed, kNotListed};
    uint8_t hooked[2][kHookedMax] = {};
};

class PhysicsSystem : public EngineSystem, public PhysicsWorld {
public:
    static constexpr int kMaxLayers = 16;

    explicit PhysicsSystem(EngineCore& engine);
    ~PhysicsSystem() override;

    // EngineSystem
    void physicsStep(EngineCore& e, float dt) override;
    void sceneUnloading(EngineCore& e) override;
    void sceneLoaded(EngineCore& e) override;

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
    // Milliseconds Box2D's own steps have taken so far, as it times them (for the benchmarks).
    double worldStepMilliseconds() const { return worldStepMs_; }
    // Called just before (after = false) and just after each world step; the benchmark records what the
    // engine changed in the world between steps. Null for none.
    using StepWatcher = void (*)(void* user, const b2World& world, bool after);
    void watchSteps(StepWatcher watcher, void* user) {
        watcher_ = watcher;
        watcherUser_ = user;
    }
    EngineCore& engine() { return engine_; }
    int layerIndex(const std::string& name) const;

private:
    struct PairKey {
        uint64_t a = 0, b = 0;
        auto operator<=>(const PairKey&) const = default;
    };
    using Side = ContactSide;
    // What a solid contact's point, normal and velocities are made from, as Box2D had it after the step:
    // they are made only for a report that someone hears (most are heard by nobody).
    struct SolidInputs {
        b2Manifold manifold;
        b2Transform xfA, xfB;  // in Box2D's order of the two fixtures
        float radiusA = 0, radiusB = 0;
        bool swapped = false;  // side a is Box2D's fixture B
        b2Vec2 centreA;        // side a's box centre, the point when the manifold has none
        // Each side's body: velocity, turn and centre of mass.
        b2Vec2 velocity[2], centre[2];
        float turn[2] = {};
    };
    // What every pair fills comes first (its entry's key just before): a trigger's pair ends with its sides.
    struct Pair {
        int32_t before = -1;  // the same pair's place among the last step's pairs, if it was one
        bool trigger = false;
        bool solidPending = false;  // point, normal and velocities still to be made from `solid`
        Vec2 point;
        Vec2 normal;  // from a towards b
        Side a, b;
        SolidInputs solid;
    };
    // The table takes the low bits, and a handle's low bits are its generation (mostly 1): the index bits
    // are mixed down into them.
    struct PairHash {
        size_t operator()(const PairKey& k) const {
            uint64_t x = k.a * 0x9E3779B97F4A7C15ull + k.b;
            x ^= x >> 31;
            x *= 0xBF58476D1CE4E5B9ull;
            return size_t(x ^ (x >> 29));
        }
    };
    using PairMap = PairTable<PairKey, Pair, PairHash>;
    enum class Phase { Enter, Stay, Exit };
    // A report points at its pair where the pair tables (or this step's ends) hold it; nothing moves those
    // while the reports are told (see report()).
    struct Report {
        Phase phase;
        const Pair* pair;
    };

    void unsettleAll();
    void syncBefore(float dt);
    void syncCollider(Collider& c, ColliderState& cs, uint64_t versions, float dt);
    void syncAfter(float dt);
    void collectContacts(PairMap& now);
    void sweepContinuous(PairMap& now);
    void kinematicTriggers(PairMap& now);
    void addTriggerPair(PairMap& now, b2Fixture* f, b2Fixture* g, Vec2 point);
    static std::optional<Vec2> sweepMeets(const BodyState& s, b2Fixture* f, b2Fixture* g,
                                          const b2Transform& t0, const b2Transform& t1);
    static bool sweepWithinBroadPhase(b2Fixture* f, const b2AABB& box);
    // `reach` makes the box a sweep of `f` can touch (sweptReach), asked only when a contact needs it.
    template <class Reach>
    bool pairedMeetsNew(const BodyState& s, b2Fixture* f, const ColliderState& fs, const b2Transform& t0,
                        const b2Transform& t1, const Reach& reach, const PairMap& now);
    static b2AABB sweptReach(const b2AABB& box, const b2AABB& box0, b2Vec2 origin, float turn);
    // Whether a trigger's box comes near `box` (the trigger boxes of this step, noted once).
    bool triggerNear(const b2AABB& box);
    void report();
    void deliver(const Report& r, bool sideA);
    // Whether `side` has no receiver with the hook `bit`, as known without looking anything up.
    bool surelyDeaf(const Side& side, int bit) const;
    uint8_t receiverHooks(ColliderState* cs, Object* const (&receivers)[2]) const;
    Contact contactFor(const Report& r, const Side& self, const Side& other, bool sideA);
    // The point, normal and the two sides' velocities of a solid pair, from what it noted.
    static void solidDetails(const Pair& p, Vec2& point, Vec2& normal, Vec2& velocityA, Vec2& velocityB);

    void createBody(Rigidbody& rb);
    void destroyBody(BodyState& s);
    BodyState* hostFor(Collider& c);
    // hostFor, remembered between steps.
    BodyState* cachedHost(Collider& c, ColliderState& cs);
    // Clears the found host of the colliders a body made for `through`, or the body `gone`, concerns.
    void forgetHosts(const Object* through, const BodyState* gone);
    bool posesMatch(const ColliderState& cs, const BodyState& host) const;
    void notePoses(ColliderState& cs, const BodyState& host);
    int layerOf(const Collider& c, ColliderState& cs);
    BodyState* stillBody(Object& o);
    void releaseHost(BodyState* host);
    void build(ColliderState& cs, BodyState& host, const Affine& relative, std::vector<ShapePart> parts,
               int layer);
    void destroyFixtures(ColliderState& cs);
    void setHost(ColliderState& cs, BodyState* host);
    void settle(ColliderState& cs, uint64_t versions, bool sameFields);
    // Moves the fixtures within their body to `relative`, when the same shapes fit; false otherwise.
    bool replace(ColliderState& cs, BodyState& host, const Affine& relative);
    // Ends every contact of `c`, telling the other sides.
    void endContactsOf(const Collider& c);
    // Fills `s` with the collider's side of a contact (velocity aside).
    void sideOf(const ColliderState& cs, Side& s);
    void makeSide(const Collider& c, Side& s);
    // One shared copy of each tag a contact has carried: sides keep a pointer, not a copy. With `version`,
    // the cache is taken as current while the object's tag version is the one noted there.
    const std::string* tagOf(const Object& o, const std::string*& cache, uint32_t* version = nullptr);
    static PairKey keyOf(uint64_t x, uint64_t y);  // the two packed handles, in order
    static PairKey keyOf(const Collider& a, const Collider& b);
    static PairKey keyOf(const ColliderState& a, const ColliderState& b);
    void setFilters();
    // Moves a body to its object when code moved the object.
    void follow(BodyState& s, float dt);
    void applyMass(BodyState& s);
    void writePose(BodyState& s);
    void remember(BodyState& s);

    EngineCore& engine_;
    std::unique_ptr<b2World> world_;
    std::vector<Rigidbody*> bodies_;
    // The bodies that move, parents first, as of the key (host epoch, hierarchy epoch, types version).
    std::vector<BodyState*> moving_;
    uint64_t movingKey_[3] = {};
    bool movingKnown_ = false;
    uint64_t typesVersion_ = 0;  // bumped when a body changes its type
    std::vector<Collider*> colliders_;
    std::unordered_map<Object*, std::unique_ptr<BodyState>> stillBodies_;
    PairMap pairs_;      // touching after the last step, in the order found
    PairMap nextPairs_;  // this step's, built in place of the last but one
    std::vector<Report> reports_;
    std::vector<Pair> pendingEnds_;  // ended between steps (a collider gone), told at the next report
    std::vector<Pair> endsTold_;     // those being told, storage kept
    // Tables a report within a report (a handler that steps the world) would have reused, kept until the
    // outer one has told what points into them.
    int reportDepth_ = 0;
    std::vector<PairMap> retiredPairs_;
    std::vector<uint8_t> pairsGoOn_;  // per pair of the last step: found again in this one
    std::vector<b2Fixture*> sweepFound_;
    std::vector<b2Contact*> sensorContacts_;  // a swept body's contacts with a trigger, storage kept
    BuiltShapes scratchShapes_;               // outlines re-placed within their body, storage kept
    std::vector<b2AABB> triggerBoxes_;
    bool triggerBoxesKnown_ = false;
    std::unordered_set<std::string> tags_;
    std::vector<std::string> layers_{"Default"};
    const uint64_t noPoseWrites_ = 0;  // what a still host's colliders read as its pose writes
    uint16_t masks_[kMaxLayers];
    bool filtersDirty_ = true;
    // Bumped whenever a body is made or unmade: remembered hosts are found again.
    uint64_t hostEpoch_ = 1;
    uint64_t layersVersion_ = 1;
    double worldStepMs_ = 0;
    StepWatcher watcher_ = nullptr;
    void* watcherUser_ = nullptr;
};

// The world of `e`, or null when the run has none.
PhysicsSystem* physicsOf(EngineCore& e);

}  // namespace qf
