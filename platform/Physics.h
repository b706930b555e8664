// 2D physics: the world (gravity, ray casts), bodies, colliders, contact reports and per-scene settings.
//
// One world unit is one metre. A `Rigidbody` drives its object's world position and rotation after every
// physics step; setting the object's transform from code moves the body before the next step. Colliders
// ride on the nearest `Rigidbody` of their object or its parents, or stand still (a static body) when
// there is none. They follow their object's world transform, scale and mirroring included.
//
// Contacts are reported after each world step, to every active component of the collider's object (and of
// its body's object, when that is another one): begin, persist (every physics step while touching) and end.
// Objects marked for removal get no more reports.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Fresh.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace qf {

class Collider;
class Rigidbody;

enum class BodyType { Dynamic, Static, Kinematic };
const char* toString(BodyType type);

// What a contact hook gets, seen from the component's own side.
struct Contact {
    Ref<Collider> collider;  // the other collider
    Ref<Collider> self;      // this side's collider
    // The other party: for a collision the object of the other collider's body (as it has one), for a
    // trigger contact the other collider's own object.
    Ref<Object> other;
    // The other party's tag, valid during the hook (copy it to keep it).
    std::string_view otherTag;
    Vec2 point;             // a world point of the contact
    Vec2 normal;            // unit normal pointing from the other collider towards this one (collisions)
    Vec2 relativeVelocity;  // the other body's velocity minus this one's
};

struct RaycastHit {
    Ref<Collider> collider;
    Ref<Object> object;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
};

// The scene's physics world, reached with engine.physics().
class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;
    virtual Vec2 gravity() const = 0;
    virtual void setGravity(Vec2 g) = 0;
    // The first collider hit along a ray (triggers skipped unless asked), or nothing.
    virtual std::optional<RaycastHit> raycast(Vec2 origin, Vec2 direction, float distance,
                                              bool hitTriggers = false) = 0;
    // The collision layers of this scene, "Default" first.
    virtual std::vector<std::string> layerNames() const = 0;
    virtual bool layersCollide(const std::string& a, const std::string& b) const = 0;
};

struct BodyState;      // the world's record of a body; lives in the engine
struct ColliderState;  // the world's record of a collider's fixtures

// A physics body. Removing the component (engine.destroy(rb)) takes the body out of the world and leaves
// the object where it is; its colliders stay, as static ones.
class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;
    static void reflect(TypeBuilder<Rigidbody>& t);

    float mass() const { return mass_; }
    void setMass(float kg);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    BodyType bodyType() const { return bodyType_; }
    void setBodyType(BodyType type);
    bool isStatic() const { return bodyType_ == BodyType::Static; }
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool frozen);
    // Continuous collision against every body (arrows, bullets): nothing thin is crossed in one step.
    bool continuous() const { return continuous_; }
    void setContinuous(bool on);
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float angularVelocity() const;                    // degrees per second
    void setAngularVelocity(float degreesPerSecond);  // none while the rotation is frozen
    // A force for the next physics step, at the centre of mass.
    void addForce(Vec2 force);
    // An instant change of momentum.
    void addImpulse(Vec2 impulse);
    // The body's world position and rotation as the world holds them.
    Vec2 bodyPosition() const;
    // Removes this body at the end of the frame (the object freezes where it is).
    void removeBody();
    // In the world now (it joins at the next physics step after it is enabled).
    bool inWorld() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSystem;
    float mass_ = 1;
    float gravityScale_ = 1;
    BodyType bodyType_ = BodyType::Dynamic;
    bool freezeRotation_ = false;
    bool continuous_ = false;
    float linearDrag_ = 0;
    float angularDrag_ = 0.05f;
    Vec2 velocity_;              // kept in step with the body, so copies and the state dump carry it
    float angularVelocity_ = 0;  // degrees per second
    Fresh<Vec2> pendingForce_;
    Fresh<bool> warnedSpeed_;
    Fresh<BodyState*> state_;
};

// One piece of a collider's outline, in its object's local space.
struct ShapePart {
    enum class Kind { Polygon, Circle, Capsule, Edges };
    Kind kind = Kind::Polygon;
    std::vector<Vec2> points;  // polygon corners (any winding) or the edge chain
    Vec2 center;               // circle and capsule
    Vec2 size;                 // capsule: full width and height
    float radius = 0;          // circle
    bool vertical = true;      // capsule: round ends at the top and bottom
    bool operator==(const ShapePart&) const = default;
};

// The fields a collider's fixtures were made from, as the physics noted them.
struct ColliderInputs {
    Vec2 offset, size;
    float radius = 0, friction = 0, bounciness = 0;
    bool isTrigger = false, horizontal = false;
    std::vector<Vec2> points;
};

// The base of the five collider shapes.
class Collider : public Component {
public:
    ~Collider() override;

    Vec2 offset;
    bool isTrigger = false;  // reports trigger contacts and stops nothing
    std::string layer = "Default";
    float friction = 0.4f;
    float bounciness = 0;

    void setTrigger(bool on) { isTrigger = on; }
    // The body this collider rides on: a Rigidbody of its object or of the nearest parent that has one.
    Rigidbody* attachedRigidbody() const;
    // The collider's outline in its object's local space.
    virtual std::vector<ShapePart> localShape() const = 0;
    // Notes the fields the outline and the flags come from; sameInputs tells whether they are still the
    // noted ones. The physics asks every step, so it builds nothing (the layer is asked apart).
    virtual void noteInputs(ColliderInputs& in) const;
    virtual bool sameInputs(const ColliderInputs& in) const = 0;
    // Touching another collider after the last physics step.
    bool isTouching(const Collider& other) const;

    void onEnable() override;
    void onDisable() override;

protected:
    Collider() = default;
    bool sameBaseInputs(const ColliderInputs& in) const {
        return offset == in.offset && isTrigger == in.isTrigger && friction == in.friction &&
               bounciness == in.bounciness;
    }

private:
    friend class PhysicsSystem;
    Fresh<ColliderState*> state_;
};

class BoxCollider : public Collider {
public:
    static void reflect(TypeBuilder<BoxCollider>& t);
    Vec2 size{1, 1};
    std::vector<ShapePart> localShape() const override;
    void noteInputs(ColliderInputs& in) const override;
    bool sameInputs(const ColliderInputs& in) const override;
};

class CircleCollider : public Collider {
public:
    static void reflect(TypeBuilder<CircleCollider>& t);
    float radius = 0.5f;
    std::vector<ShapePart> localShape() const override;
    void noteInputs(ColliderInputs& in) const override;
    bool sameInputs(const ColliderInputs& in) const override;
};

class CapsuleCollider : public Collider {
public:
    static void reflect(TypeBuilder<CapsuleCollider>& t);
    Vec2 size{0.5f, 1};
    bool horizontal = false;  // round ends left and right instead of top and bottom
    std::vector<ShapePart> localShape() const override;
    void noteInputs(ColliderInputs& in) const override;
    bool sameInputs(const ColliderInputs& in) const override;
};

// A line through the points, solid from both sides.
class EdgeCollider : public Collider {
public:
    static void reflect(TypeBuilder<EdgeCollider>& t);
    std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};
    std::vector<ShapePart> localShape() const override;
    void noteInputs(ColliderInputs& in) const override;
    bool sameInputs(const ColliderInputs& in) const override;
};

// A closed outline; concave ones are cut into convex pieces.
class PolygonCollider : public Collider {
public:
    static void reflect(TypeBuilder<PolygonCollider>& t);
    std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    std::vector<ShapePart> localShape() const override;
    void noteInputs(ColliderInputs& in) const override;
    bool sameInputs(const ColliderInputs& in) const override;
};

// A scene's physics: gravity, its collision layers and the pairs of layers that do not touch.
class PhysicsSettings : public Component {
public:
    static void reflect(TypeBuilder<PhysicsSettings>& t);
    Vec2 gravity{0, -9.81f};
    std::vector<std::string> layers;               // besides "Default", at most 15
    std::vector<std::vector<std::string>> ignore;  // pairs of layer names, e.g. ["PlayerArrow", "Player"]

    void onEnable() override;
};

}  // namespace qf
