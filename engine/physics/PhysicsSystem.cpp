#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <box2d/b2_time_of_impact.h>

#include "engine/core/EngineCore.h"
#include "engine/core/SameName.h"
#include "engine/physics/Shapes.h"
#include "platform/Registry.h"

namespace qf {

namespace {

constexpr Vec2 kDefaultGravity{0, -9.81f};
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

b2Vec2 toB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 fromB2(b2Vec2 v) {
    return {v.x, v.y};
}
uint64_t packed(const Handle& h) {
    return (uint64_t(h.index) << 32) | h.generation;
}
ColliderState* stateOf(b2Fixture* f) {
    return reinterpret_cast<ColliderState*>(f->GetUserData().pointer);
}

// Changes below a tenth of a millimetre are rounding (far from the origin too), not a moved collider.
bool near(float p, float q) {
    return std::fabs(p - q) <= 1e-4f * std::max(1.0f, std::max(std::fabs(p), std::fabs(q)));
}
bool near(const Affine& x, const Affine& y) {
    return near(x.a, y.a) && near(x.b, y.b) && near(x.c, y.c) && near(x.d, y.d) && near(x.tx, y.tx) &&
           near(x.ty, y.ty);
}

int depthOf(const Object* o) {
    int d = 0;
    for (; o; o = o->parent()) ++d;
    return d;
}

bool filtersPass(const b2Fixture* a, const b2Fixture* b) {
    const b2Filter& fa = a->GetFilterData();
    const b2Filter& fb = b->GetFilterData();
    return (fa.categoryBits & fb.maskBits) != 0 && (fb.categoryBits & fa.maskBits) != 0;
}

}  // namespace

PhysicsSystem* physicsOf(EngineCore& e) {
    if (!e.hasPhysics()) return nullptr;
    return dynamic_cast<PhysicsSystem*>(&e.physics());
}

PhysicsSystem::PhysicsSystem(EngineCore& engine)
    : engine_(engine), world_(std::make_unique<b2World>(toB2(kDefaultGravity))) {
    // Sleeping bodies miss triggers that move onto them; the scenes are small enough to keep all awake.
    world_->SetAllowSleeping(false);
    world_->SetContinuousPhysics(true);
    std::fill(std::begin(masks_), std::end(masks_), uint16_t(0xFFFF));
    engine_.setPhysics(this);
    // Components that were enabled before the world existed join now.
    for (Component* c : engine_.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* rb = dynamic_cast<Rigidbody*>(c))
            addBody(*rb);
        else if (auto* col = dynamic_cast<Collider*>(c))
            addCollider(*col);
        else if (auto* s = dynamic_cast<PhysicsSettings*>(c))
            applySettings(*s);
    }
}

PhysicsSystem::~PhysicsSystem() {
    for (Collider* c : colliders_) {
        delete c->state_;
        c->state_ = nullptr;
    }
    for (Rigidbody* rb : bodies_) {
        delete rb->state_;
        rb->state_ = nullptr;
    }
    stillBodies_.clear();
    world_.reset();
    if (physicsOf(engine_) == this) engine_.setPhysics(nullptr);
}

// --- Settings ---

Vec2 PhysicsSystem::gravity() const {
    return fromB2(world_->GetGravity());
}
void PhysicsSystem::setGravity(Vec2 g) {
    world_->SetGravity(toB2(g));
}

// Every collider is looked at again in full at the next step (its layer's index may have moved).
void PhysicsSystem::unsettleAll() {
    for (Collider* c : colliders_) c->state_->settled = false;
}

int PhysicsSystem::layerIndex(const std::string& name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return int(i);
    return -1;
}

bool PhysicsSystem::layersCollide(const std::string& a, const std::string& b) const {
    int ia = layerIndex(a), ib = layerIndex(b);
    if (ia < 0 || ib < 0) return true;
    return (masks_[ia] & (1u << ib)) != 0;
}

void PhysicsSystem::resetSettings() {
    setGravity(kDefaultGravity);
    layers_ = {"Default"};
    ++layersVersion_;
    unsettleAll();
    std::fill(std::begin(masks_), std::end(masks_), uint16_t(0xFFFF));
    setFilters();
}

void PhysicsSystem::applySettings(const PhysicsSettings& s) {
    std::string where = "PhysicsSettings on " + engine_.pathOf(s.object()) + ": ";
    setGravity(s.gravity);
    layers_ = {"Default"};
    ++layersVersion_;
    unsettleAll();
    for (const std::string& name : s.layers) {
        if (name.empty()) {
            engine_.log().engineError(where + "a layer has no name");
        } else if (layerIndex(name) >= 0) {
            engine_.log().engineError(where + "layer \"" + name + "\" is listed twice");
        } else if (layers_.size() >= size_t(kMaxLayers)) {
            engine_.log().engineError(where + "layer \"" + name + "\" is one too many (at most " +
                                      std::to_string(kMaxLayers - 1) + " besides \"Default\")");
        } else {
            layers_.push_back(name);
        }
    }
    std::fill(std::begin(masks_), std::end(masks_), uint16_t(0xFFFF));
    for (size_t i = 0; i < s.ignore.size(); ++i) {
        const auto& pair = s.ignore[i];
        std::string item = where + "ignore item " + std::to_string(i) + ": ";
        if (pair.size() != 2) {
            engine_.log().engineError(item + "expected a pair of layer names");
            continue;
        }
        int a = layerIndex(pair[0]), b = layerIndex(pair[1]);
        if (a < 0 || b < 0) {
            engine_.log().engineError(item + "unknown layer \"" + (a < 0 ? pair[0] : pair[1]) + "\"");
            continue;
        }
        masks_[a] &= uint16_t(~(1u << b));
        masks_[b] &= uint16_t(~(1u << a));
    }
    setFilters();
}

// New layer tables reach the fixtures that exist.
void PhysicsSystem::setFilters() {
    for (Collider* c : colliders_) {
        ColliderState& cs = *c->state_;
        int layer = std::max(0, layerIndex(c->layer));
        cs.layer = layer;
        b2Filter f;
        f.categoryBits = uint16_t(1u << layer);
        f.maskBits = masks_[layer];
        for (b2Fixture* fx : cs.fixtures) fx->SetFilterData(f);
    }
}

void PhysicsSystem::sceneUnloading(EngineCore&) {
    resetSettings();
}

void PhysicsSystem::sceneLoaded(EngineCore&) {
    // Ends told by the old scene's colliders have nobody left to hear them.
    pendingEnds_.clear();
}

// --- Bodies ---

void PhysicsSystem::addBody(Rigidbody& rb) {
    if (rb.state_) return;
    auto* s = new BodyState;
    s->system = this;
    s->rb = &rb;
    s->object = &rb.object();
    s->objectHandle = rb.object().handle();
    rb.state_ = s;
    bodies_.push_back(&rb);
    createBody(rb);
}

void PhysicsSystem::createBody(Rigidbody& rb) {
    BodyState& s = *rb.state_;
    Object& o = *s.object;
    b2BodyDef def;
    Vec3 p = o.position();
    def.position = {p.x, p.y};
    def.angle = o.rotation() * kDeg2Rad;
    def.type = rb.bodyType_ == BodyType::Static      ? b2_staticBody
               : rb.bodyType_ == BodyType::Kinematic ? b2_kinematicBody
                                                     : b2_dynamicBody;
    if (rb.bodyType_ != BodyType::Static) {
        def.linearVelocity = toB2(rb.velocity_);
        def.angularVelocity = rb.angularVelocity_ * kDeg2Rad;
    }
    s.body = world_->CreateBody(&def);
    ++hostEpoch_;
    forgetHosts(&o, nullptr);
    configure(s);
    if (rb.pendingForce_.x != 0 || rb.pendingForce_.y != 0) {
        s.body->ApplyForceToCenter(toB2(rb.pendingForce_), true);
        rb.pendingForce_ = {};
    }
    remember(s);
    s.drawFrom = s.objectPosition;
    s.drawFromRotation = s.objectRotation;
}

void PhysicsSystem::configure(BodyState& s) {
    if (!s.body || !s.rb) return;
    Rigidbody& rb = *s.rb;
    b2Body* b = s.body;
    b2BodyType type = rb.bodyType_ == BodyType::Static      ? b2_staticBody
                      : rb.bodyType_ == BodyType::Kinematic ? b2_kinematicBody
                                                            : b2_dynamicBody;
    if (b->GetType() != type) {
        b->SetType(type);
        ++typesVersion_;
        if (type == b2_staticBody) {
            rb.velocity_ = {};
            rb.angularVelocity_ = 0;
        }
    }
    b->SetGravityScale(rb.gravityScale_);
    b->SetFixedRotation(rb.freezeRotation_);
    b->SetBullet(rb.continuous_);
    b->SetLinearDamping(rb.linearDrag_);
    b->SetAngularDamping(rb.angularDrag_);
    applyMass(s);
}

namespace {
// A fixture's mass as noted when its shape was last set, else measured now.
b2MassData massOf(b2Fixture* f) {
    if (const ColliderState* cs = stateOf(f))
        for (size_t k = 0; k < cs->fixtures.size() && k < cs->masses.size(); ++k)
            if (cs->fixtures[k] == f) return cs->masses[k];
    b2MassData md;
    f->GetMassData(&md);
    return md;
}
}  // namespace

// The body weighs what the Rigidbody says, whatever its colliders' areas; the shape sets its balance.
void PhysicsSystem::applyMass(BodyState& s) {
    s.massDirty = false;
    if (!s.body || !s.rb || s.body->GetType() != b2_dynamicBody) return;
    b2Body* b = s.body;
    // The balance Box2D's ResetMassData would find, summed as it sums it (same fixtures, order and sums)
    // from the masses noted when the shapes were set: a shape that did not move is not measured again.
    bool solid = false;
    float mass = 0, inertia = 0;
    b2Vec2 center = b2Vec2_zero;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        if (!f->IsSensor() && f->GetDensity() > 0) solid = true;
        if (f->GetDensity() == 0.0f) continue;
        b2MassData fm = massOf(f);
        mass += fm.mass;
        center += fm.mass * fm.center;
        inertia += fm.I;
    }
    float m = std::max(s.rb->mass_, 1e-6f);
    // That reset and SetMassData from its result leave the body as SetMassData alone does, but for the
    // second velocity shift by w x 0, which only a zero's sign can show. Kept apart: the other branch below
    // moves the centre again, and a body that sleeps (a wake would change it).
    b2Vec2 at = b->GetPosition();
    if (solid && mass > 0 && b->IsAwake() && !world_->GetAllowSleeping() && std::isfinite(at.x) &&
        std::isfinite(at.y)) {
        float invMass = 1.0f / mass;
        center *= invMass;
        if (inertia > 0.0f && !b->IsFixedRotation())
            inertia -= mass * b2Dot(center, center);
        else
            inertia = 0.0f;
        b2MassData md;
        md.mass = mass;
        md.center = center;
        md.I = inertia + mass * b2Dot(center, center);
        md.I *= m / md.mass;
        md.mass = m;
        b->SetMassData(&md);
        b2Vec2 v = b->GetLinearVelocity();
        b2Vec2 shifted = v;
        shifted += b2Cross(b->GetAngularVelocity(), b2Vec2(0.0f, 0.0f));
        if (std::bit_cast<uint64_t>(shifted) != std::bit_cast<uint64_t>(v)) b->SetLinearVelocity(shifted);
        return;
    }
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    if (solid && md.mass > 0) {
        md.I *= m / md.mass;
        md.mass = m;
    } else {
        md.mass = m;
        md.center = {0, 0};
        md.I = 0.1f * m;
    }
    b->SetMassData(&md);
}

void PhysicsSystem::destroyBody(BodyState& s) {
    if (!s.body) return;
    forgetHosts(nullptr, &s);
    // Its colliders move to another body at the next step; their contacts go on.
    for (Collider* c : colliders_) {
        ColliderState& cs = *c->state_;
        if (cs.host == &s) {
            cs.fixtures.clear();  // destroyed with the body
            setHost(cs, nullptr);
        }
    }
    world_->DestroyBody(s.body);
    s.body = nullptr;
    s.fixtures = 0;
    ++hostEpoch_;
}

void PhysicsSystem::removeBody(Rigidbody& rb) {
    BodyState* s = rb.state_;
    if (!s) return;
    if (s->body) {
        // What the body did last is what a copy or a later body starts from.
        if (rb.bodyType_ != BodyType::Static && !s->restoreVelocity) {
            rb.velocity_ = fromB2(s->body->GetLinearVelocity());
            rb.angularVelocity_ = s->body->GetAngularVelocity() * kRad2Deg;
        }
    }
    destroyBody(*s);
    std::erase(bodies_, &rb);
    ++hostEpoch_;
    delete s;
    rb.state_ = nullptr;
}

void PhysicsSystem::remember(BodyState& s) {
    s.synced = true;
    s.version = s.object->transformVersion();
    Vec3 p = s.object->position();
    s.objectPosition = {p.x, p.y};
    s.objectRotation = s.object->rotation();
}

namespace {
// The body and its object still agree as they last did (most bodies, most steps): nothing to follow.
bool agrees(const BodyState& s) {
    return s.synced && s.object->transformVersion() == s.version;
}
}  // namespace

void PhysicsSystem::follow(BodyState& s, float dt) {
    if (!s.body) return;
    uint64_t v = s.object->transformVersion();
    if (s.synced && v == s.version) return;
    Vec3 p3 = s.object->position();
    Vec2 p{p3.x, p3.y};
    float r = s.object->rotation();
    if (s.synced && p == s.objectPosition && r == s.objectRotation) {
        s.version = v;
        return;
    }
    b2Vec2 at = s.body->GetPosition();
    // Further than a step may carry a body is a jump (a platform put at its start), not a move.
    bool jump = std::hypot(p.x - at.x, p.y - at.y) > 0.5f * b2_maxTranslation;
    if (s.body->GetType() == b2_kinematicBody && dt > 0 && !jump) {
        // A kinematic body that code moves travels there within the step, pushing what it meets.
        s.body->SetLinearVelocity({(p.x - at.x) / dt, (p.y - at.y) / dt});
        s.body->SetAngularVelocity((r * kDeg2Rad - s.body->GetAngle()) / dt);
        s.restoreVelocity = true;
    } else {
        s.body->SetTransform(toB2(p), r * kDeg2Rad);
    }
    remember(s);
}

// Writes the stepped pose to the object, then notes the object's pose (see remember). A body at rest writes
// nothing, and its pose is the one just read.
void PhysicsSystem::writePose(BodyState& s) {
    uint64_t before = s.object->transformVersion();
    b2Vec2 p = s.body->GetPosition();
    Vec3 cur = s.object->position();
    bool wrote = cur.x != p.x || cur.y != p.y;
    if (wrote) s.object->setPosition({p.x, p.y, cur.z});
    float angle = s.body->GetAngle();
    float r = s.object->rotation();
    if (std::fabs(r * kDeg2Rad - angle) > 1e-6f) {
        s.object->setRotation(angle * kRad2Deg);
        wrote = true;
    }
    if (wrote) return remember(s);
    s.synced = true;
    s.version = before;
    s.objectPosition = {cur.x, cur.y};
    s.objectRotation = r;
}

// --- Colliders ---

void PhysicsSystem::addCollider(Collider& c) {
    if (c.state_) return;
    auto* cs = new ColliderState;
    cs->system = this;
    cs->collider = &c;
    cs->contacts.key = packed(c.handle());
    c.state_ = cs;
    colliders_.push_back(&c);
}

void PhysicsSystem::removeCollider(Collider& c) {
    ColliderState* cs = c.state_;
    if (!cs) return;
    endContactsOf(c);
    destroyFixtures(*cs);
    std::erase(colliders_, &c);
    delete cs;
    c.state_ = nullptr;
}

BodyState* PhysicsSystem::stillBody(Object& o) {
    auto& slot = stillBodies_[&o];
    if (slot && !(slot->objectHandle == o.handle())) {
        // Another object now lives at this address; the old one's body went with its colliders.
        if (slot->body) world_->DestroyBody(slot->body);
        forgetHosts(nullptr, slot.get());
        slot.reset();
        ++hostEpoch_;
    }
    if (!slot) {
        ++hostEpoch_;
        slot = std::make_unique<BodyState>();
        slot->system = this;
        slot->object = &o;
        slot->objectHandle = o.handle();
        b2BodyDef def;
        Vec3 p = o.position();
        def.position = {p.x, p.y};
        def.angle = o.rotation() * kDeg2Rad;
        def.type = b2_staticBody;
        slot->body = world_->CreateBody(&def);
        remember(*slot);
    }
    return slot.get();
}

BodyState* PhysicsSystem::hostFor(Collider& c) {
    for (Object* o = &c.object(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->state_ && rb->state_->body)
                return rb->state_;
    return stillBody(c.object());
}

// A body made for `through` concerns only the colliders whose way up to their host passes it (a nearer
// body wins); a body gone, only those that found it. The others keep their host.
void PhysicsSystem::forgetHosts(const Object* through, const BodyState* gone) {
    for (Collider* c : colliders_) {
        ColliderState& cs = *c->state_;
        bool found = cs.foundHost &&
                     (cs.foundHost == gone ||
                      (through && std::find(cs.path.begin(), cs.path.end(), through) != cs.path.end()));
        if (found || (gone && cs.host == gone)) {
            cs.foundHost = nullptr;
            cs.settled = false;
        }
    }
}

BodyState* PhysicsSystem::cachedHost(Collider& c, ColliderState& cs) {
    if (cs.foundHost) {
        const Object* o = &c.object();
        size_t i = 0;
        for (; o && i < cs.path.size() && cs.path[i] == o; o = o->parent()) ++i;
        // The same path up to the body's object; for a still body, up to the root and no further.
        if (i == cs.path.size() && (cs.foundHost->rb || !o)) return cs.foundHost;
    }
    BodyState* host = hostFor(c);
    cs.foundHost = host;
    cs.path.clear();
    for (Object* o = &c.object(); o; o = o->parent()) {
        cs.path.push_back(o);
        if (host->rb && o == host->object) break;
    }
    cs.posesKnown = false;
    return host;
}

// Whether the collider sits where it sat in its host's frame when last found current: the same local
// poses from its object up to the host's (the host's own place and turn cancel out when it is a root).
bool PhysicsSystem::posesMatch(const ColliderState& cs, const BodyState& host) const {
    if (!cs.posesKnown || cs.host != &host) return false;
    const Object* hostParent = host.object->parent();
    if (hostParent && hostParent->transformVersion() != cs.hostParentVersion) return false;
    size_t i = 0;
    for (const Object* o = &cs.collider->object();; o = o->parent(), ++i) {
        if (!o || i >= cs.poses.size()) return false;
        bool root = o == host.object && !hostParent;
        ColliderState::Pose p{root ? Vec3{} : o->localPosition(), o->localScale(),
                              root ? 0.0f : o->localRotation()};
        if (!(p == cs.poses[i])) return false;
        if (o == host.object) return i + 1 == cs.poses.size();
    }
}

void PhysicsSystem::notePoses(ColliderState& cs, const BodyState& host) {
    cs.poses.clear();
    cs.posesKnown = false;
    const Object* hostParent = host.object->parent();
    for (const Object* o = &cs.collider->object(); o; o = o->parent()) {
        bool root = o == host.object && !hostParent;
        cs.poses.push_back(
            {root ? Vec3{} : o->localPosition(), o->localScale(), root ? 0.0f : o->localRotation()});
        if (o == host.object) {
            cs.hostParentVersion = hostParent ? hostParent->transformVersion() : 0;
            cs.posesKnown = true;
            return;
        }
    }
}

int PhysicsSystem::layerOf(const Collider& c, ColliderState& cs) {
    if (cs.layersVersion != layersVersion_ || !sameName(cs.layerName, c.layer)) {
        cs.layerName = c.layer;
        cs.layerFound = layerIndex(c.layer);
        cs.layersVersion = layersVersion_;
    }
    return cs.layerFound;
}

void PhysicsSystem::releaseHost(BodyState* host) {
    if (!host) return;
    host->fixtures = std::max(0, host->fixtures - 1);
    host->massDirty = true;
    if (host->rb || host->fixtures > 0) return;
    auto it = stillBodies_.find(host->object);
    if (it != stillBodies_.end() && it->second.get() == host) {
        if (host->body) world_->DestroyBody(host->body);
        forgetHosts(nullptr, host);
        stillBodies_.erase(it);
        ++hostEpoch_;
    }
}

void PhysicsSystem::destroyFixtures(ColliderState& cs) {
    if (cs.host && cs.host->body)
        for (b2Fixture* f : cs.fixtures) cs.host->body->DestroyFixture(f);
    cs.fixtures.clear();
    BodyState* host = cs.host;
    setHost(cs, nullptr);
    releaseHost(host);
}

void PhysicsSystem::setHost(ColliderState& cs, BodyState* host) {
    cs.host = host;
    cs.contacts.hosts = 0;  // its side names the host
    cs.hostWrites = !host ? nullptr : host->rb ? &host->poseWrites : &noPoseWrites_;
}

void PhysicsSystem::build(ColliderState& cs, BodyState& host, const Affine& relative,
                          std::vector<ShapePart> parts, int layer) {
    Collider& c = *cs.collider;
    setHost(cs, &host);
    ++host.fixtures;
    host.massDirty = true;
    cs.relative = relative;
    cs.parts = std::move(parts);
    cs.layer = layer;
    BuiltShapes shapes = makeShapes(cs.parts, relative);
    if (shapes.count() == 0 && !cs.warnedShape) {
        cs.warnedShape = true;
        engine_.log().engineWarning(
            c.typeName() + " on " + engine_.pathOf(c.object()) +
            ": its outline is empty (a size, radius or scale of 0?); it touches nothing");
    }
    b2FixtureDef def;
    def.density = c.isTrigger ? 0 : 1;
    def.friction = std::max(0.0f, c.friction);
    def.restitution = std::max(0.0f, c.bounciness);
    def.isSensor = c.isTrigger;
    def.filter.categoryBits = uint16_t(1u << layer);
    def.filter.maskBits = masks_[layer];
    def.userData.pointer = reinterpret_cast<uintptr_t>(&cs);
    auto add = [&](const b2Shape& s) {
        def.shape = &s;
        b2Fixture* f = host.body->CreateFixture(&def);
        cs.fixtures.push_back(f);
        cs.masses.resize(cs.fixtures.size());
        f->GetMassData(&cs.masses.back());
    };
    for (auto& s : shapes.polygons) add(s);
    for (auto& s : shapes.circles) add(s);
    for (auto& s : shapes.edges) add(s);
}

// The same pieces moved within their body (a collider on an animated bone): the fixtures are placed anew
// and keep their contacts, where unmaking and making them would cost a broad-phase insert each step.
bool PhysicsSystem::replace(ColliderState& cs, BodyState& host, const Affine& relative) {
    if (!host.body || cs.fixtures.empty()) return false;
    BuiltShapes& shapes = scratchShapes_;
    makeShapes(cs.parts, relative, shapes);
    if (shapes.count() != cs.fixtures.size()) return false;
    // The fixtures were made polygons first, then circles, then edges.
    size_t i = 0;
    for (auto [n, type] : {std::pair{shapes.polygons.size(), b2Shape::e_polygon},
                           std::pair{shapes.circles.size(), b2Shape::e_circle},
                           std::pair{shapes.edges.size(), b2Shape::e_edge}})
        for (size_t k = 0; k < n; ++k, ++i)
            if (cs.fixtures[i]->GetType() != type) return false;
    i = 0;
    for (auto& s : shapes.polygons) *static_cast<b2PolygonShape*>(cs.fixtures[i++]->GetShape()) = s;
    for (auto& s : shapes.circles) *static_cast<b2CircleShape*>(cs.fixtures[i++]->GetShape()) = s;
    for (auto& s : shapes.edges) *static_cast<b2EdgeShape*>(cs.fixtures[i++]->GetShape()) = s;
    cs.masses.resize(cs.fixtures.size());
    for (size_t k = 0; k < cs.fixtures.size(); ++k)
        if (cs.fixtures[k]->GetDensity() != 0.0f) cs.fixtures[k]->GetMassData(&cs.masses[k]);
    cs.relative = relative;
    // A trigger weighs nothing: moving one leaves the body's balance as it was.
    if (!cs.inputs.isTrigger) host.massDirty = true;
    // Puts the body's fixtures where they now lie in the broad phase; the body itself stays.
    host.body->SetTransform(host.body->GetPosition(), host.body->GetAngle());
    return true;
}

void PhysicsSystem::settle(ColliderState& cs, uint64_t versions, bool sameFields) {
    // Fields found the same (by ==) need no noting again.
    if (!sameFields || !cs.inputsKnown) cs.collider->noteInputs(cs.inputs);
    cs.inputsKnown = true;
    cs.settled = true;
    cs.settledHierarchy = engine_.hierarchyEpoch();
    // Unsigned: the sum below wraps as the difference did.
    cs.settledBase = versions - (cs.host ? cs.host->poseWrites : 0);
}

// --- The step ---

// A collider that may have moved, changed or lost its host: found current again, re-placed or made anew.
void PhysicsSystem::syncCollider(Collider& c, ColliderState& cs, uint64_t versions, float dt) {
    // No parent changed and no body came or went: the host found last is the host now.
    bool sameHost = cs.settled && cs.host && engine_.hierarchyEpoch() == cs.settledHierarchy;
    bool unmoved = sameHost && versions == cs.settledBase + cs.host->poseWrites;
    bool sameFields = cs.inputsKnown && c.sameInputs(cs.inputs);
    BodyState* host = sameHost ? cs.host : cachedHost(c, cs);
    if (!unmoved && !agrees(*host)) follow(*host, dt);
    int layer = layerOf(c, cs);
    if (layer < 0) {
        if (cs.warnedLayer != c.layer) {
            cs.warnedLayer = c.layer;
            std::string known;
            for (auto& l : layers_) known += (known.empty() ? "" : ", ") + l;
            engine_.log().engineError(c.typeName() + " on " + engine_.pathOf(c.object()) +
                                      ": unknown layer \"" + c.layer + "\" (this scene has " + known +
                                      "); it uses \"Default\"");
        }
        layer = 0;
    }
    const ColliderInputs& built = cs.inputs;
    bool flagsSame = cs.inputsKnown && c.isTrigger == built.isTrigger && layer == cs.layer &&
                     c.friction == built.friction && c.bounciness == built.bounciness;
    cs.settled = false;
    if (cs.host == host && flagsSame && (unmoved || posesMatch(cs, *host)) && sameFields) {
        settle(cs, versions, sameFields);
        return;
    }
    Affine frame =
        Affine::trs({host->objectPosition.x, host->objectPosition.y, 0}, host->objectRotation, {1, 1, 1});
    Affine relative = frame.inverse() * c.object().worldMatrix();
    // Fields as they were make the outline as it was: it is only made again when one changed.
    std::vector<ShapePart> parts = sameFields ? std::vector<ShapePart>{} : c.localShape();
    if (cs.host == host && (sameFields || parts == cs.parts) && flagsSame &&
        (near(relative, cs.relative) || replace(cs, *host, relative))) {
        notePoses(cs, *host);
        settle(cs, versions, sameFields);
        return;
    }
    destroyFixtures(cs);
    // Releasing the old fixtures may have freed a still body that held only them: look again.
    host = cachedHost(c, cs);
    follow(*host, dt);
    frame = Affine::trs({host->objectPosition.x, host->objectPosition.y, 0}, host->objectRotation, {1, 1, 1});
    relative = frame.inverse() * c.object().worldMatrix();
    build(cs, *host, relative, sameFields ? cs.parts : std::move(parts), layer);
    notePoses(cs, *host);
    settle(cs, versions, sameFields);
}

void PhysicsSystem::syncBefore(float dt) {
    // Bodies: gone with their object, or moved by code.
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyState& s = *bodies_[i]->state_;
        if (!s.body) continue;
        if (s.object->isRemoved()) {
            for (Collider* c : colliders_)
                if (c->state_->host == &s) endContactsOf(*c);
            destroyBody(s);
            continue;
        }
        if (!agrees(s)) follow(s, dt);
    }
    // Colliders: on the right body, with the outline and flags they have now.
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider& c = *colliders_[i];
        ColliderState& cs = *c.state_;
        const Object& o = c.object();
        if (o.isRemoved()) {
            if (cs.host) {
                endContactsOf(c);
                destroyFixtures(cs);
            }
            continue;
        }
        // Nothing above the collider moved and no body came or went since it was last current: its host
        // and its place on it are as they were (versions only grow; a new parent bumps the epoch). The
        // body's own moves, written back after each step, add to the versions of what rides on it; those
        // do not move the collider within the body. Nor did any field its fixtures were made from, nor its
        // layer: they are current as they are. Most colliders rest most steps: this is all they cost.
        uint64_t versions = o.transformVersion();
        // A settled collider's layer was looked up in the table as it is (a new table unsettles all), and
        // a name found there is that entry: the table's few names are read, not each collider's copy.
        if (cs.settled && cs.inputsKnown && cs.hostWrites &&
            cs.settledHierarchy == engine_.hierarchyEpoch() && versions == cs.settledBase + *cs.hostWrites &&
            sameName(cs.layerFound >= 0 ? layers_[size_t(cs.layerFound)] : cs.layerName, c.layer) &&
            c.sameInputs(cs.inputs))
            continue;
        syncCollider(c, cs, versions, dt);
    }
    for (Rigidbody* rb : bodies_) {
        BodyState& s = *rb->state_;
        if (!s.body) continue;
        if (s.massDirty) applyMass(s);
        // Only the sweep of a continuous body reads where it started (nothing runs between here and it).
        if (!rb->continuous_ || s.body->GetType() != b2_dynamicBody) continue;
        s.beforePosition = s.body->GetPosition();
        s.beforeAngle = s.body->GetAngle();
    }
}

void PhysicsSystem::syncAfter(float) {
    // Parents first, so that a body below another one ends where its own body is. The order holds while
    // no body comes, goes or changes its type and no parent changes.
    uint64_t key[3] = {hostEpoch_, engine_.hierarchyEpoch(), typesVersion_};
    if (!movingKnown_ || !std::equal(key, key + 3, movingKey_)) {
        movingKnown_ = true;
        std::copy(key, key + 3, movingKey_);
        moving_.clear();
        for (Rigidbody* rb : bodies_)
            if (rb->state_->body && rb->state_->body->GetType() != b2_staticBody)
                moving_.push_back(rb->state_);
        std::stable_sort(moving_.begin(), moving_.end(),
                         [](BodyState* a, BodyState* b) { return depthOf(a->object) < depthOf(b->object); });
    }
    for (BodyState* s : moving_) {
        s->drawFrom = s->objectPosition;
        s->drawFromRotation = s->objectRotation;
        uint64_t before = s->object->transformVersion();
        writePose(*s);
        s->poseWrites += s->version - before;
        Rigidbody& rb = *s->rb;
        if (s->restoreVelocity) {
            s->restoreVelocity = false;
            s->body->SetLinearVelocity(toB2(rb.velocity_));
            s->body->SetAngularVelocity(rb.angularVelocity_ * kDeg2Rad);
        } else {
            rb.velocity_ = fromB2(s->body->GetLinearVelocity());
            rb.angularVelocity_ = s->body->GetAngularVelocity() * kRad2Deg;
        }
    }
}

void PhysicsSystem::physicsStep(EngineCore&, float dt) {
    if (dt <= 0) return;
    syncBefore(dt);
    if (watcher_) watcher_(watcherUser_, *world_, false);
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    worldStepMs_ += world_->GetProfile().step;
    if (watcher_) watcher_(watcherUser_, *world_, true);
    syncAfter(dt);
    report();
}

// --- Contacts ---

PhysicsSystem::PairKey PhysicsSystem::keyOf(uint64_t x, uint64_t y) {
    return x < y ? PairKey{x, y} : PairKey{y, x};
}
PhysicsSystem::PairKey PhysicsSystem::keyOf(const ColliderState& a, const ColliderState& b) {
    return keyOf(a.contacts.key, b.contacts.key);
}
PhysicsSystem::PairKey PhysicsSystem::keyOf(const Collider& a, const Collider& b) {
    return keyOf(packed(a.handle()), packed(b.handle()));
}

const std::string* PhysicsSystem::tagOf(const Object& o, const std::string*& cache, uint32_t* version) {
    if (version && cache && *version == o.tagVersion()) return cache;
    if (!cache || *cache != o.tag()) cache = &*tags_.insert(o.tag()).first;
    if (version) *version = o.tagVersion();
    return cache;
}

// The cached side while what it came from holds (most contacts go on from step to step); made again
// otherwise. Inline: it is asked twice for every touching pair of every step.
static_assert(sizeof(ColliderState::Contacts) == 128, "a contact reads two lines of its collider's record");

inline void PhysicsSystem::sideOf(const ColliderState& cs, Side& s) {
    const ColliderState::Contacts& k = cs.contacts;
    if (k.hosts == hostEpoch_ && k.structure == engine_.structureVersion() &&
        k.tagVersion == k.object->tagVersion() &&
        (!k.side.bodyObject.wasSet() || k.bodyTagVersion == cs.host->object->tagVersion())) {
        s = k.side;
        return;
    }
    makeSide(*cs.collider, s);
}

void PhysicsSystem::makeSide(const Collider& c, Side& s) {
    ColliderState* cs = c.state_;
    if (!cs) {
        s = Side{};
        s.collider = Ref<Collider>(const_cast<Collider&>(c));
        s.colliderObject = Ref<Object>(c.object());
        const std::string* none = nullptr;
        s.colliderTag = tagOf(c.object(), none);
        return;
    }
    BodyState* host = cs->host;
    bool viaBody = host && host->rb && host->object != &c.object();
    s = Side{};
    s.collider = Ref<Collider>(const_cast<Collider&>(c));
    s.colliderObject = Ref<Object>(c.object());
    s.colliderTag = tagOf(c.object(), cs->tag, &cs->tagVersion);
    Object* receivers[2] = {&c.object(), nullptr};
    if (viaBody) {
        s.bodyObject = Ref<Object>(*host->object);
        s.bodyTag = tagOf(*host->object, host->tag, &host->tagVersion);
        receivers[1] = host->object;
    }
    s.hooks = receiverHooks(cs, receivers);
    s.hooksVersion = engine_.structureVersion();
    ColliderState::Contacts& k = cs->contacts;
    k.side = s;
    k.hosts = hostEpoch_;
    k.structure = s.hooksVersion;
    k.object = &c.object();
    k.tagVersion = c.object().tagVersion();
    k.bodyTagVersion = viaBody ? host->object->tagVersion() : 0;
}

void PhysicsSystem::endContactsOf(const Collider& c) {
    uint64_t id = packed(c.handle());
    for (auto& e : pairs_.entries()) {
        if (!e.live || (e.key.a != id && e.key.b != id)) continue;
        pendingEnds_.push_back(e.value);
        pairs_.erase(e);
    }
}

bool PhysicsSystem::touching(const Collider& a, const Collider& b) const {
    return pairs_.contains(keyOf(a, b));
}

void PhysicsSystem::collectContacts(PairMap& now) {
    for (b2Contact* k = world_->GetContactList(); k; k = k->GetNext()) {
        if (!k->IsTouching() || !k->IsEnabled()) continue;
        b2Fixture* fa = k->GetFixtureA();
        b2Fixture* fb = k->GetFixtureB();
        ColliderState* sa = stateOf(fa);
        ColliderState* sb = stateOf(fb);
        if (!sa || !sb || sa == sb) continue;
        PairKey key = keyOf(*sa, *sb);
        Pair* added = now.add(key);
        if (!added) continue;  // another piece of the same two colliders
        Pair& p = *added;
        p.before = pairs_.indexOf(key);
        bool swapped = sa->contacts.key != key.a;
        if (swapped) {
            std::swap(sa, sb);
            std::swap(fa, fb);
        }
        sideOf(*sa, p.a);
        sideOf(*sb, p.b);
        p.trigger = fa->IsSensor() || fb->IsSensor();
        if (p.trigger) {
            b2Vec2 ca = fa->GetAABB(0).GetCenter(), cb = fb->GetAABB(0).GetCenter();
            p.point = fromB2(0.5f * (ca + cb));
            p.normal = {};
            b2Vec2 at = toB2(p.point);
            p.a.velocity = fromB2(fa->GetBody()->GetLinearVelocityFromWorldPoint(at));
            p.b.velocity = fromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(at));
            p.solidPending = false;
            continue;
        }
        SolidInputs& in = p.solid;
        in.manifold = *k->GetManifold();
        in.xfA = k->GetFixtureA()->GetBody()->GetTransform();
        in.xfB = k->GetFixtureB()->GetBody()->GetTransform();
        in.radiusA = k->GetFixtureA()->GetShape()->m_radius;
        in.radiusB = k->GetFixtureB()->GetShape()->m_radius;
        in.swapped = swapped;
        in.centreA = fa->GetAABB(0).GetCenter();
        const b2Body* bodies[2] = {fa->GetBody(), fb->GetBody()};
        for (int i = 0; i < 2; ++i) {
            in.velocity[i] = bodies[i]->GetLinearVelocity();
            in.turn[i] = bodies[i]->GetAngularVelocity();
            in.centre[i] = bodies[i]->GetWorldCenter();
        }
        p.solidPending = true;
    }
}

// The same sums the step would have made at once (b2Contact::GetWorldManifold and
// b2Body::GetLinearVelocityFromWorldPoint, on the values noted after the step).
void PhysicsSystem::solidDetails(const Pair& p, Vec2& point, Vec2& normal, Vec2& velocityA, Vec2& velocityB) {
    const SolidInputs& in = p.solid;
    b2WorldManifold wm;
    wm.Initialize(&in.manifold, in.xfA, in.radiusA, in.xfB, in.radiusB);
    int n = in.manifold.pointCount;
    b2Vec2 sum(0, 0);
    for (int i = 0; i < n; ++i) sum += wm.points[i];
    point = n > 0 ? fromB2((1.0f / float(n)) * sum) : fromB2(in.centreA);
    normal = fromB2(wm.normal);
    if (in.swapped) normal = -normal;
    b2Vec2 at = toB2(point);
    velocityA = fromB2(in.velocity[0] + b2Cross(in.turn[0], at - in.centre[0]));
    velocityB = fromB2(in.velocity[1] + b2Cross(in.turn[1], at - in.centre[1]));
}

namespace {
// Collects every fixture whose box overlaps a query box (only the triggers when `sensorsOnly`).
struct FixtureCollector : b2QueryCallback {
    std::vector<b2Fixture*> found;
    bool sensorsOnly = false;
    bool ReportFixture(b2Fixture* f) override {
        if (!sensorsOnly || f->IsSensor()) found.push_back(f);
        return true;
    }
};
}  // namespace

// Box2D does not sweep triggers: a fast body would step over a thin one. Sweep its shapes over the step
// and count every trigger pair they crossed as touching in this step.
bool PhysicsSystem::triggerNear(const b2AABB& box) {
    if (!triggerBoxesKnown_) {
        triggerBoxesKnown_ = true;
        triggerBoxes_.clear();
        // A margin well past what the sweep below counts as touching, and past Box2D's fattened boxes.
        const b2Vec2 margin(0.5f, 0.5f);
        for (Collider* c : colliders_)
            for (b2Fixture* f : c->state_->fixtures)
                if (f->IsSensor())
                    for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
                        b2AABB b = f->GetAABB(i);
                        b.lowerBound -= margin;
                        b.upperBound += margin;
                        triggerBoxes_.push_back(b);
                    }
    }
    for (const b2AABB& t : triggerBoxes_)
        if (b2TestOverlap(t, box)) return true;
    return false;
}

// Everywhere a shape swept as sweepMeets sweeps it can come within touching distance: the boxes at both
// ends (`box`), widened by how far a turn of `turn` radians bows the shape out between them, around the
// body's place `origin` at the start. A fixture whose box lies outside cannot be met, and is not swept.
b2AABB PhysicsSystem::sweptReach(const b2AABB& box, const b2AABB& box0, b2Vec2 origin, float turn) {
    b2Vec2 half = box0.GetExtents();
    float radius = (box0.GetCenter() - origin).Length() + half.Length();
    turn = std::fabs(turn);
    float bow = radius * (turn >= b2_pi ? 2.0f : 1.0f - std::cos(0.5f * turn));
    // Well past the distance the time-of-impact test still counts as touching.
    b2Vec2 margin(bow + 4 * b2_linearSlop, bow + 4 * b2_linearSlop);
    return {box.lowerBound - margin, box.upperBound + margin};
}

// Where fixture `f` of the body `s`, swept from `t0` to `t1`, first touches `g` (which stays put).
std::optional<Vec2> PhysicsSystem::sweepMeets(const BodyState& s, b2Fixture* f, b2Fixture* g,
                                              const b2Transform& t0, const b2Transform& t1) {
    b2TOIInput in;
    in.proxyA.Set(f->GetShape(), 0);
    in.proxyB.Set(g->GetShape(), 0);
    in.sweepA.localCenter.SetZero();
    in.sweepA.c0 = t0.p;
    in.sweepA.c = t1.p;
    in.sweepA.a0 = s.beforeAngle;
    in.sweepA.a = s.body->GetAngle();
    in.sweepA.alpha0 = 0;
    const b2Transform& tg = g->GetBody()->GetTransform();
    in.sweepB.localCenter.SetZero();
    in.sweepB.c0 = in.sweepB.c = tg.p;
    in.sweepB.a0 = in.sweepB.a = g->GetBody()->GetAngle();
    in.sweepB.alpha0 = 0;
    in.tMax = 1;
    b2TOIOutput out;
    b2TimeOfImpact(&out, &in);
    if (out.state != b2TOIOutput::e_touching && out.state != b2TOIOutput::e_overlapped) return std::nullopt;
    b2Transform at;
    in.sweepA.GetTransform(&at, out.t);
    return fromB2(at.p);
}

void PhysicsSystem::sweepContinuous(PairMap& now) {
    for (Rigidbody* rb : bodies_) {
        BodyState& s = *rb->state_;
        if (!s.body || !rb->continuous_ || s.body->GetType() != b2_dynamicBody) continue;
        b2Transform t0(s.beforePosition, b2Rot(s.beforeAngle));
        b2Transform t1 = s.body->GetTransform();
        // Only a contact with a trigger on one side can add a pair here: those of the body, in its order.
        sensorContacts_.clear();
        for (b2ContactEdge* e = s.body->GetContactList(); e; e = e->next)
            if (e->contact->GetFixtureA()->IsSensor() || e->contact->GetFixtureB()->IsSensor())
                sensorContacts_.push_back(e->contact);
        for (b2Fixture* f = s.body->GetFixtureList(); f; f = f->GetNext()) {
            ColliderState* fs = stateOf(f);
            if (!fs) continue;
            b2AABB box0, box1, box;
            f->GetShape()->ComputeAABB(&box0, t0, 0);
            f->GetShape()->ComputeAABB(&box1, t1, 0);
            box.Combine(box0, box1);
            auto reach = [&] { return sweptReach(box, box0, t0.p, s.body->GetAngle() - s.beforeAngle); };
            if (sweepWithinBroadPhase(f, box)) {
                if (!pairedMeetsNew(s, f, *fs, t0, t1, reach, now)) continue;
            } else if (!f->IsSensor() && !triggerNear(box)) {
                continue;  // only triggers matter to a solid shape: the others are Box2D's own contacts
            }
            b2AABB within = reach();
            FixtureCollector q;
            q.found.swap(sweepFound_);  // its storage kept from step to step
            q.found.clear();
            q.sensorsOnly = !f->IsSensor();
            world_->QueryAABB(&q, box);
            for (b2Fixture* g : q.found) {
                if (g->GetBody() == s.body || (!f->IsSensor() && !g->IsSensor()) || !filtersPass(f, g))
                    continue;
                ColliderState* gs = stateOf(g);
                if (!gs || gs == fs || !b2TestOverlap(within, g->GetAABB(0))) continue;
                PairKey key = keyOf(*fs, *gs);
                if (now.contains(key)) continue;
                if (auto at = sweepMeets(s, f, g, t0, t1)) addTriggerPair(now, f, g, *at);
            }
            sweepFound_.swap(q.found);
        }
    }
}

// Box2D keeps a contact for every fixture whose broad-phase box overlaps this one's, and that box holds the
// fixture's path of the step plus a margin. When the sweep lies within the box Box2D last gave the fixture
// (well inside the margin), every fixture a query along it could find is one of those contacts. A path
// Box2D cut short (a time-of-impact stop) may fall outside, and is queried.
bool PhysicsSystem::sweepWithinBroadPhase(b2Fixture* f, const b2AABB& box) {
    b2Body* body = f->GetBody();
    if (!body->IsEnabled() || body->GetJointList() || f->GetShape()->GetChildCount() != 1) return false;
    const b2AABB& held = f->GetAABB(0);
    constexpr float margin = 0.5f * b2_aabbExtension;
    return box.lowerBound.x >= held.lowerBound.x - margin && box.lowerBound.y >= held.lowerBound.y - margin &&
           box.upperBound.x <= held.upperBound.x + margin && box.upperBound.y <= held.upperBound.y + margin;
}

// Whether the sweep meets a fixture Box2D pairs with `f` that is not yet a pair of this step. When none, a
// query would add nothing; when one, the query runs as it always has, so the pairs come in its order.
template <class Reach>
bool PhysicsSystem::pairedMeetsNew(const BodyState& s, b2Fixture* f, const ColliderState& fs,
                                   const b2Transform& t0, const b2Transform& t1, const Reach& reach,
                                   const PairMap& now) {
    std::optional<b2AABB> within;  // made at the first contact that needs it
    for (b2Contact* k : sensorContacts_) {
        b2Fixture* a = k->GetFixtureA();
        b2Fixture* b = k->GetFixtureB();
        b2Fixture* g = a == f ? b : b == f ? a : nullptr;
        if (!g || (!f->IsSensor() && !g->IsSensor()) || !filtersPass(f, g)) continue;
        const ColliderState* gs = stateOf(g);
        // Most such pairs touch already: that is asked before the sweep's reach is made.
        if (!gs || gs == &fs || now.contains(keyOf(fs, *gs))) continue;
        if (!within) within = reach();
        if (!b2TestOverlap(*within, g->GetAABB(0))) continue;
        if (sweepMeets(s, f, g, t0, t1)) return true;
    }
    return false;
}

void PhysicsSystem::addTriggerPair(PairMap& now, b2Fixture* f, b2Fixture* g, Vec2 point) {
    ColliderState* fs = stateOf(f);
    ColliderState* gs = stateOf(g);
    PairKey key = keyOf(*fs, *gs);
    Pair* added = now.add(key);
    if (!added) return;
    Pair& p = *added;
    p.before = pairs_.indexOf(key);
    if (fs->contacts.key != key.a) {
        std::swap(f, g);
        std::swap(fs, gs);
    }
    sideOf(*fs, p.a);
    sideOf(*gs, p.b);
    p.trigger = true;
    p.point = point;
    p.normal = {};
    p.solidPending = false;
    p.a.velocity = fromB2(f->GetBody()->GetLinearVelocity());
    p.b.velocity = fromB2(g->GetBody()->GetLinearVelocity());
}

// Box2D only pairs a body with a dynamic one. A kinematic body's triggers still meet still and kinematic
// colliders (a moving gate's zone, a platform's sensor): overlap tests for those.
void PhysicsSystem::kinematicTriggers(PairMap& now) {
    for (Rigidbody* rb : bodies_) {
        b2Body* body = rb->state_->body;
        if (!body || body->GetType() != b2_kinematicBody) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (!stateOf(f)) continue;
            FixtureCollector q;
            world_->QueryAABB(&q, f->GetAABB(0));
            for (b2Fixture* g : q.found) {
                b2Body* other = g->GetBody();
                if (other == body || other->GetType() == b2_dynamicBody || !stateOf(g)) continue;
                if ((!f->IsSensor() && !g->IsSensor()) || !filtersPass(f, g)) continue;
                if (stateOf(f) == stateOf(g)) continue;
                if (!b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, body->GetTransform(),
                                   other->GetTransform()))
                    continue;
                b2Vec2 c = 0.5f * (f->GetAABB(0).GetCenter() + g->GetAABB(0).GetCenter());
                addTriggerPair(now, f, g, fromB2(c));
            }
        }
    }
}

void PhysicsSystem::report() {
    // A handler that steps the world again (none should) must not reuse the tables the outer reports
    // point into: those are kept aside until the outer one is done.
    if (reportDepth_ > 0) {
        retiredPairs_.push_back(std::move(nextPairs_));
        nextPairs_ = PairMap{};
    }
    ++reportDepth_;
    PairMap& now = nextPairs_;
    now.clear();
    triggerBoxesKnown_ = false;
    collectContacts(now);
    sweepContinuous(now);
    kinematicTriggers(now);

    // The report list and the ends keep their storage from step to step; a report within a report gets
    // fresh ones.
    std::vector<Report> reports;
    reports.swap(reports_);
    reports.clear();
    std::vector<Pair> ended;
    ended.swap(endsTold_);
    ended.clear();
    ended.swap(pendingEnds_);
    for (const Pair& p : ended) reports.push_back({Phase::Exit, &p});
    auto last = pairs_.entries();
    pairsGoOn_.assign(last.size(), 0);
    for (const auto& e : now.entries()) {
        const Pair& p = e.value;
        const Pair* before = p.before >= 0 ? &last[size_t(p.before)].value : nullptr;
        if (before) pairsGoOn_[size_t(p.before)] = 1;
        if (!before) {
            reports.push_back({Phase::Enter, &p});
        } else if (before->trigger != p.trigger) {
            reports.push_back({Phase::Exit, before});
            reports.push_back({Phase::Enter, &p});
        } else {
            reports.push_back({Phase::Stay, &p});
        }
    }
    for (size_t i = 0; i < last.size(); ++i)
        if (last[i].live && !pairsGoOn_[i]) reports.push_back({Phase::Exit, &last[i].value});
    // Both tables keep their entries where they are until the next report clears the older one.
    std::swap(pairs_, now);

    // Handlers may add, remove or switch off anything from here on: each report checks what is left.
    for (const Report& r : reports) {
        const int hook = contactHookBit(r.pair->trigger, int(r.phase));
        if (!surelyDeaf(r.pair->a, hook)) deliver(r, true);
        if (!surelyDeaf(r.pair->b, hook)) deliver(r, false);
    }
    reports.clear();
    reports_.swap(reports);
    ended.clear();
    endsTold_.swap(ended);
    if (--reportDepth_ == 0) retiredPairs_.clear();
}

bool PhysicsSystem::surelyDeaf(const Side& side, int bit) const {
    return side.hooksVersion == engine_.structureVersion() && !(side.hooks & bit);
}

void PhysicsSystem::deliver(const Report& r, bool sideA) {
    const Side& self = sideA ? r.pair->a : r.pair->b;
    const Side& other = sideA ? r.pair->b : r.pair->a;
    Collider* mine = self.collider.get();
    if (!mine) return;
    // Most receivers have no hook for this phase (a stay is reported every step): that is asked first.
    const int hook = contactHookBit(r.pair->trigger, int(r.phase));
    Object* receivers[2] = {self.colliderObject.get(), self.bodyObject.get()};
    if (receivers[1] == receivers[0]) receivers[1] = nullptr;
    if (!(receiverHooks(mine->state_, receivers) & hook)) return;
    if (r.phase != Phase::Exit) {
        Collider* theirs = other.collider.get();
        if (!mine->isActiveAndEnabled() || !theirs || !theirs->isActiveAndEnabled()) return;
        if (theirs->object().isRemoved()) return;
    }
    // The contact is made only for a receiver that has the hook.
    std::optional<Contact> ct;
    // receiverHooks noted, for these receivers, the components whose types have contact hooks: while
    // nothing comes or goes (which is also all that could free the collider's record), that holds.
    const ColliderState* cs = mine->state_;
    const uint64_t known = engine_.structureVersion();
    for (int k = 0; k < 2; ++k) {
        Object* o = receivers[k];
        if (!o) continue;
        const auto& comps = o->components();
        size_t n = comps.size();
        // Components told in place order, from `i` on (each checked as it comes: a handler may change
        // anything). While nothing came or went, those whose types have no contact hook are passed over
        // without a look: no code runs between the others, so what a check there finds, the next one finds.
        auto tell = [&](Component* c) {
            if (!(c->typeInfo().contactHooks & hook) || !c->isActiveAndEnabled()) return;
            if (!ct) ct = contactFor(r, self, other, sideA);
            engine_.guarded(*c, [&] {
                if (r.pair->trigger) {
                    if (r.phase == Phase::Enter)
                        c->onTriggerEnter(*ct);
                    else if (r.phase == Phase::Stay)
                        c->onTriggerStay(*ct);
                    else
                        c->onTriggerExit(*ct);
                } else {
                    if (r.phase == Phase::Enter)
                        c->onCollisionEnter(*ct);
                    else if (r.phase == Phase::Stay)
                        c->onCollisionStay(*ct);
                    else
                        c->onCollisionExit(*ct);
                }
            });
        };
        size_t i = 0;
        if (cs && engine_.structureVersion() == known && cs->hookedCount[k] != ColliderState::kNotListed) {
            size_t next = 0;  // the place after the last one looked at
            for (size_t j = 0; engine_.structureVersion() == known && j < cs->hookedCount[k]; ++j) {
                if (o->isRemoved() || !o->activeInHierarchy()) break;
                next = size_t(cs->hooked[k][j]) + 1;
                tell(comps[next - 1].get());
            }
            // Something came or went: the rest is walked in place order from there.
            i = engine_.structureVersion() != known ? next : n;
        }
        for (; i < n && i < comps.size(); ++i) {
            if (o->isRemoved() || !o->activeInHierarchy()) break;
            tell(comps[i].get());
        }
    }
}

// The contact hooks the receivers' component types have between them (whether enabled or not), kept on
// the collider until a component comes or goes or the receivers change.
uint8_t PhysicsSystem::receiverHooks(ColliderState* cs, Object* const (&receivers)[2]) const {
    uint64_t version = engine_.structureVersion();
    if (cs && cs->hooksKnown && cs->hooksVersion == version && cs->hooksFor[0] == receivers[0] &&
        cs->hooksFor[1] == receivers[1])
        return cs->hooks;
    uint8_t hooks = 0;
    for (Object* o : receivers)
        if (o)
            for (const auto& c : o->components()) hooks |= c->typeInfo().contactHooks;
    if (cs) {
        for (int k = 0; k < 2; ++k) {
            uint8_t count = 0;
            if (const Object* o = receivers[k])
                for (size_t i = 0; i < o->components().size() && count != ColliderState::kNotListed; ++i) {
                    if (!o->components()[i]->typeInfo().contactHooks) continue;
                    if (count == ColliderState::kHookedMax || i >= ColliderState::kNotListed)
                        count = ColliderState::kNotListed;
                    else
                        cs->hooked[k][count++] = uint8_t(i);
                }
            cs->hookedCount[k] = count;
        }
        cs->hooksKnown = true;
        cs->hooksVersion = version;
        cs->hooksFor[0] = receivers[0];
        cs->hooksFor[1] = receivers[1];
        cs->hooks = hooks;
    }
    return hooks;
}

Contact PhysicsSystem::contactFor(const Report& r, const Side& self, const Side& other, bool sideA) {
    Contact ct;
    ct.collider = other.collider;
    ct.self = self.collider;
    bool viaBody = !r.pair->trigger && other.bodyObject.wasSet();
    ct.other = viaBody ? other.bodyObject : other.colliderObject;
    // The tag as it is now while the party lives, else as it was; interned, so no copy per delivery.
    const std::string* tag = viaBody ? other.bodyTag : other.colliderTag;
    if (Object* o = ct.other.get()) tag = tagOf(*o, tag);
    if (tag) ct.otherTag = *tag;
    Vec2 point = r.pair->point, normal = r.pair->normal, selfVelocity = self.velocity,
         otherVelocity = other.velocity;
    if (r.pair->solidPending) {
        Vec2 va, vb;
        solidDetails(*r.pair, point, normal, va, vb);
        selfVelocity = sideA ? va : vb;
        otherVelocity = sideA ? vb : va;
    }
    ct.point = point;
    ct.normal = sideA ? -normal : normal;
    ct.relativeVelocity = otherVelocity - selfVelocity;
    return ct;
}

// --- Queries ---

std::optional<RaycastHit> PhysicsSystem::raycast(Vec2 origin, Vec2 direction, float dist, bool hitTriggers) {
    Vec2 dir = normalize(direction);
    if (dist <= 0 || (dir.x == 0 && dir.y == 0)) return std::nullopt;
    struct Cast : b2RayCastCallback {
        bool triggers = false;
        b2Fixture* best = nullptr;
        b2Vec2 point{0, 0}, normal{0, 0};
        float fraction = 1;
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
            ColliderState* cs = stateOf(f);
            if (!cs || (f->IsSensor() && !triggers) || cs->collider->object().isRemoved()) return -1;
            best = f;
            point = p;
            normal = n;
            fraction = frac;
            return frac;
        }
    } cast;
    cast.triggers = hitTriggers;
    b2Vec2 from = toB2(origin), to = toB2(origin + dir * dist);
    world_->RayCast(&cast, from, to);
    if (!cast.best) return std::nullopt;
    Collider& c = *stateOf(cast.best)->collider;
    RaycastHit hit;
    hit.collider = Ref<Collider>(c);
    hit.object = Ref<Object>(c.object());
    hit.point = fromB2(cast.point);
    hit.normal = fromB2(cast.normal);
    hit.distance = cast.fraction * dist;
    return hit;
}

}  // namespace qf
