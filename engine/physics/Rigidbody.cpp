/*
 * Keeps a component's physics settings in its own fields and mirrors them into a Box2D body while
 * one exists. Setters store the value first and then push it to the live body, either directly or
 * through the system's configure(), so a value set before the body exists is not lost. Getters for
 * motion prefer the live body, except while restoreVelocity is set, when the stored velocity is
 * the true one. Enabling registers the component with the physics system; disabling or destroying
 * it takes it out again.
 */
#include <cmath>

#include "engine/core/EngineCore.h"
#include "engine/physics/PhysicsSystem.h"
#include "platform/Codecs.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace qf {

QF_REGISTER(Rigidbody)

const char* toString(BodyType type) {
    switch (type) {
        case BodyType::Dynamic:
            return "dynamic";
        case BodyType::Static:
            return "static";
        case BodyType::Kinematic:
            return "kinematic";
    }
    // Reached only by a value outside the three enumerators.
    return "dynamic";
}

void Codec<BodyType>::load(BodyType& v, const Json& j, LoadContext&) {
    if (j.is_string()) {
        // Matches against toString(), so the spellings live in one place; a new BodyType must be
        // added to this list too. On a mismatch v keeps its old value and the load throws.
        for (BodyType t : {BodyType::Dynamic, BodyType::Static, BodyType::Kinematic})
            if (j.get<std::string>() == toString(t)) {
                v = t;
                return;
            }
    }
    throw ValueError("expected \"dynamic\", \"static\" or \"kinematic\", got " + j.dump());
}

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass_)
        .field("gravityScale", &Rigidbody::gravityScale_)
        .field("bodyType", &Rigidbody::bodyType_)
        .field("freezeRotation", &Rigidbody::freezeRotation_)
        .field("continuous", &Rigidbody::continuous_)
        .field("linearDrag", &Rigidbody::linearDrag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("velocity", &Rigidbody::velocity_)
        .field("angularVelocity", &Rigidbody::angularVelocity_)
        .op("removeBody", &Rigidbody::removeBody);
}

Rigidbody::~Rigidbody() {
    // The system was handed a reference to this object in addBody(), so a component that dies
    // while still registered has to be withdrawn here.
    if (state_) state_->system->removeBody(*this);
}

void Rigidbody::onEnable() {
    // Without a physics system no body is made, and the component simply goes on holding its
    // settings.
    if (PhysicsSystem* w = physicsOf(core(engine()))) w->addBody(*this);
}

void Rigidbody::onDisable() {
    if (state_) state_->system->removeBody(*this);
}

namespace {
// Covers both "not registered" and "registered but without a body", so callers need one test.
b2Body* bodyOf(const BodyState* s) {
    return s ? s->body : nullptr;
}
}  // namespace

void Rigidbody::setMass(float kg) {
    // Zero, negative and NaN masses all become 1e-6, which keeps later divisions by mass finite.
    mass_ = kg > 0 ? kg : 1e-6f;
    if (state_ && state_->body) state_->system->configure(*state_);
}

void Rigidbody::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (b2Body* b = bodyOf(state_)) b->SetGravityScale(scale);
}

void Rigidbody::setBodyType(BodyType type) {
    bodyType_ = type;
    if (type == BodyType::Static) {
        // Clears the stored motion so that a later switch back to a moving type does not revive an
        // old speed.
        velocity_ = {};
        angularVelocity_ = 0;
    }
    if (state_ && state_->body) state_->system->configure(*state_);
}

void Rigidbody::setFreezeRotation(bool frozen) {
    freezeRotation_ = frozen;
    if (state_ && state_->body) state_->system->configure(*state_);
}

void Rigidbody::setContinuous(bool on) {
    continuous_ = on;
    if (b2Body* b = bodyOf(state_)) b->SetBullet(on);
}

void Rigidbody::setLinearDrag(float d) {
    // Negative damping would feed speed into the body instead of taking it away.
    linearDrag_ = std::max(0.0f, d);
    if (b2Body* b = bodyOf(state_)) b->SetLinearDamping(linearDrag_);
}

void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
    if (b2Body* b = bodyOf(state_)) b->SetAngularDamping(angularDrag_);
}

Vec2 Rigidbody::velocity() const {
    if (b2Body* b = bodyOf(state_)) {
        if (state_->restoreVelocity)
            return velocity_;  // moving to where code put it; its own velocity is kept
        b2Vec2 v = b->GetLinearVelocity();
        return {v.x, v.y};
    }
    // A static body reports zero even if its velocity field was loaded with something else.
    return bodyType_ == BodyType::Static ? Vec2{} : velocity_;
}

void Rigidbody::setVelocity(Vec2 v) {
    if (bodyType_ == BodyType::Static) return;
    velocity_ = v;
    // Box2D moves a body at most b2_maxTranslation a step: anything faster flies slower than asked.
    float step = engine().time().fixedDeltaTime;
    // Warns once per component. With a limit of 2 m a step and a step of 0.02 s, the threshold is
    // 100 m/s.
    if (!warnedSpeed_ && v.length() * step > b2_maxTranslation) {
        warnedSpeed_ = true;
        engine().log().engineWarning("Rigidbody on " + engine().pathOf(object()) + ": " +
                                     std::to_string(v.length()) +
                                     " m/s is faster than a body can move at this physics step (" +
                                     std::to_string(b2_maxTranslation / step) + " m/s)");
    }
    if (b2Body* b = bodyOf(state_); b && !state_->restoreVelocity) b->SetLinearVelocity({v.x, v.y});
}

float Rigidbody::angularVelocity() const {
    // Box2D works in radians and this class in degrees: pi rad/s comes back as 180.
    if (b2Body* b = bodyOf(state_); b && !state_->restoreVelocity) return b->GetAngularVelocity() * kRad2Deg;
    return bodyType_ == BodyType::Static ? 0 : angularVelocity_;
}

void Rigidbody::setAngularVelocity(float degreesPerSecond) {
    if (bodyType_ == BodyType::Static) return;
    if (freezeRotation_) degreesPerSecond = 0;  // Box2D would keep a frozen body spinning forever
    angularVelocity_ = degreesPerSecond;
    if (b2Body* b = bodyOf(state_); b && !state_->restoreVelocity)
        b->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody::addForce(Vec2 force) {
    if (bodyType_ != BodyType::Dynamic) return;
    if (b2Body* b = bodyOf(state_))
        b->ApplyForceToCenter({force.x, force.y}, true);
    else
        pendingForce_ += force;
}

void Rigidbody::addImpulse(Vec2 impulse) {
    if (bodyType_ != BodyType::Dynamic) return;
    if (b2Body* b = bodyOf(state_)) {
        b->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
    } else {
        // Without a body the impulse becomes stored velocity at once: 10 on a mass of 2 adds 5.
        // The floor is repeated because reflect() binds mass_ without going through setMass().
        velocity_ += impulse / std::max(mass_, 1e-6f);
    }
}

Vec2 Rigidbody::bodyPosition() const {
    if (b2Body* b = bodyOf(state_)) return {b->GetPosition().x, b->GetPosition().y};
    Vec3 p = object().position();
    return {p.x, p.y};
}

void Rigidbody::removeBody() {
    // Destroys this component, not the object that carries it.
    engine().destroy(*this);
}

bool Rigidbody::inWorld() const {
    return bodyOf(state_) != nullptr;
}

}  // namespace qf
