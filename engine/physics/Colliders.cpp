/*
 * Gives each collider shape its registered fields, its outline in the object's own frame and its
 * record of the fields last built from. Enabling a collider hands it to the physics system, which
 * asks localShape() for the outline when it makes fixtures and calls noteInputs() once they are
 * current. At later steps sameInputs() tells it whether they still are. A new field that shapes
 * the fixtures therefore belongs in reflect(), noteInputs() and sameInputs() alike, or a change to
 * it goes unnoticed.
 */
#include <typeinfo>

#include "engine/core/EngineCore.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Shapes.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace qf {

// The fields every collider shape has, for the shapes' reflect functions.
template <class T>
static void reflectCollider(TypeBuilder<T>& t) {
    // The "template" keyword is needed because the type of t depends on T.
    t.template field<Vec2>("offset", &T::offset)
        .template field<bool>("isTrigger", &T::isTrigger)
        .template field<std::string>("layer", &T::layer)
        .template field<float>("friction", &T::friction)
        .template field<float>("bounciness", &T::bounciness);
}

QF_REGISTER(BoxCollider)
QF_REGISTER(CircleCollider)
QF_REGISTER(CapsuleCollider)
QF_REGISTER(EdgeCollider)
QF_REGISTER(PolygonCollider)

Collider::~Collider() {
    // Does nothing after onDisable() or after the system itself has gone, as both leave state_
    // null.
    if (state_) state_->system->removeCollider(*this);
}

void Collider::onEnable() {
    // Without a physics system the collider simply stays unjoined; the system's constructor picks
    // up those already enabled. Fixtures are made at the next step, not here.
    if (PhysicsSystem* w = physicsOf(core(engine()))) w->addCollider(*this);
}

void Collider::onDisable() {
    if (state_) state_->system->removeCollider(*this);
}

// The nearest active body wins, starting with the collider's own object; a disabled Rigidbody is
// passed over and the search goes on upwards.
Rigidbody* Collider::attachedRigidbody() const {
    for (Object* o = &object(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// Answers from the pairs of the last reported step, not from where the colliders are now.
bool Collider::isTouching(const Collider& other) const {
    return state_ && state_->system->touching(*this, other);
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    reflectCollider(t);
    QF_FIELDS(t, size);
}

std::vector<ShapePart> BoxCollider::localShape() const {
    ShapePart p;
    p.kind = ShapePart::Kind::Polygon;
    Vec2 h = size * 0.5f;
    // Corners run counter-clockwise from the lower left: size (2, 1) at offset (3, 0) gives (2,
    // -0.5), (4, -0.5), (4, 0.5), (2, 0.5).
    p.points = {offset + Vec2{-h.x, -h.y}, offset + Vec2{h.x, -h.y}, offset + Vec2{h.x, h.y},
                offset + Vec2{-h.x, h.y}};
    return {p};
}

void CircleCollider::reflect(TypeBuilder<CircleCollider>& t) {
    reflectCollider(t);
    QF_FIELDS(t, radius);
}

std::vector<ShapePart> CircleCollider::localShape() const {
    ShapePart p;
    p.kind = ShapePart::Kind::Circle;
    p.center = offset;
    p.radius = radius;
    return {p};
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    reflectCollider(t);
    QF_FIELDS(t, size, horizontal);
}

std::vector<ShapePart> CapsuleCollider::localShape() const {
    ShapePart p;
    p.kind = ShapePart::Kind::Capsule;
    p.center = offset;
    p.size = size;
    p.vertical = !horizontal;
    return {p};
}

void EdgeCollider::reflect(TypeBuilder<EdgeCollider>& t) {
    reflectCollider(t);
    QF_FIELDS(t, points);
}

std::vector<ShapePart> EdgeCollider::localShape() const {
    ShapePart p;
    p.kind = ShapePart::Kind::Edges;
    // Only the offset is applied; scale and the place on the body come in when the system builds
    // the fixtures.
    for (Vec2 q : points) p.points.push_back(offset + q);
    return {p};
}

void PolygonCollider::reflect(TypeBuilder<PolygonCollider>& t) {
    reflectCollider(t);
    QF_FIELDS(t, points);
}

std::vector<ShapePart> PolygonCollider::localShape() const {
    ShapePart p;
    p.kind = ShapePart::Kind::Polygon;
    for (Vec2 q : points) p.points.push_back(offset + q);
    return {p};
}

}  // namespace qf

namespace qf {

// The layer is not noted, because the system compares its name separately. Overrides call this
// first, or the shared fields would keep their older values.
void Collider::noteInputs(ColliderInputs& in) const {
    in.offset = offset;
    in.isTrigger = isTrigger;
    in.friction = friction;
    in.bounciness = bounciness;
}

void BoxCollider::noteInputs(ColliderInputs& in) const {
    Collider::noteInputs(in);
    in.size = size;
}
// Compared exactly, so the smallest change of size counts as a change.
bool BoxCollider::sameInputs(const ColliderInputs& in) const {
    return sameBaseInputs(in) && size == in.size;
}

void CircleCollider::noteInputs(ColliderInputs& in) const {
    Collider::noteInputs(in);
    in.radius = radius;
}
bool CircleCollider::sameInputs(const ColliderInputs& in) const {
    return sameBaseInputs(in) && radius == in.radius;
}

void CapsuleCollider::noteInputs(ColliderInputs& in) const {
    Collider::noteInputs(in);
    in.size = size;
    in.horizontal = horizontal;
}
bool CapsuleCollider::sameInputs(const ColliderInputs& in) const {
    return sameBaseInputs(in) && size == in.size && horizontal == in.horizontal;
}

void EdgeCollider::noteInputs(ColliderInputs& in) const {
    Collider::noteInputs(in);
    in.points = points;
}
// Points are compared in order: the same outline listed from another point counts as changed.
bool EdgeCollider::sameInputs(const ColliderInputs& in) const {
    return sameBaseInputs(in) && points == in.points;
}

void PolygonCollider::noteInputs(ColliderInputs& in) const {
    Collider::noteInputs(in);
    in.points = points;
}
bool PolygonCollider::sameInputs(const ColliderInputs& in) const {
    return sameBaseInputs(in) && points == in.points;
}

}  // namespace qf
