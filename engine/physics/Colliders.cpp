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
    if (state_) state_->system->removeCollider(*this);
}

void Collider::onEnable() {
    if (PhysicsSystem* w = physicsOf(core(engine()))) w->addCollider(*this);
}

void Collider::onDisable() {
    if (state_) state_->system->removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (Object* o = &object(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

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

namespace {

// A part with no corners, as localShape() makes it, against one already built.
bool samePlain(const ShapePart& built, const ShapePart& now) {
    return built.points.empty() && built == now;
}

bool samePoints(const ShapePart& built, ShapePart::Kind kind, Vec2 offset, const std::vector<Vec2>& points) {
    if (built.kind != kind || built.points.size() != points.size()) return false;
    for (size_t i = 0; i < points.size(); ++i)
        if (!(built.points[i] == offset + points[i])) return false;
    return built.center == Vec2{} && built.size == Vec2{} && built.radius == 0 && built.vertical;
}

}  // namespace

bool BoxCollider::hasShape(const std::vector<ShapePart>& parts) const {
    if (parts.size() != 1) return false;
    const ShapePart& p = parts[0];
    Vec2 h = size * 0.5f;
    if (p.kind != ShapePart::Kind::Polygon || p.points.size() != 4 ||
        !(p.center == Vec2{} && p.size == Vec2{} && p.radius == 0 && p.vertical))
        return false;
    return p.points[0] == offset + Vec2{-h.x, -h.y} && p.points[1] == offset + Vec2{h.x, -h.y} &&
           p.points[2] == offset + Vec2{h.x, h.y} && p.points[3] == offset + Vec2{-h.x, h.y};
}

bool CircleCollider::hasShape(const std::vector<ShapePart>& parts) const {
    if (parts.size() != 1) return false;
    ShapePart now;
    now.kind = ShapePart::Kind::Circle;
    now.center = offset;
    now.radius = radius;
    return samePlain(parts[0], now);
}

bool CapsuleCollider::hasShape(const std::vector<ShapePart>& parts) const {
    if (parts.size() != 1) return false;
    ShapePart now;
    now.kind = ShapePart::Kind::Capsule;
    now.center = offset;
    now.size = size;
    now.vertical = !horizontal;
    return samePlain(parts[0], now);
}

bool EdgeCollider::hasShape(const std::vector<ShapePart>& parts) const {
    return parts.size() == 1 && samePoints(parts[0], ShapePart::Kind::Edges, offset, points);
}

bool PolygonCollider::hasShape(const std::vector<ShapePart>& parts) const {
    return parts.size() == 1 && samePoints(parts[0], ShapePart::Kind::Polygon, offset, points);
}

}  // namespace qf
