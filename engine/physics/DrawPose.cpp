/*
 * Works out where objects are drawn between two physics steps, without changing the objects. The
 * result is a correction in world space, put in front of an object's world matrix. The search
 * climbs from the object to the nearest one that brings a correction: a body between its last two
 * poses, a camera following a target, or an object drawn with a carrier. The last two ask for the
 * drawn pose of what they follow, so corrections pass along such chains.
 */
#include "platform/DrawPose.h"

#include "engine/core/EngineCore.h"
#include "engine/physics/PhysicsSystem.h"
#include "platform/FollowCamera.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace qf {

QF_REGISTER(DrawnWith)

void DrawnWith::reflect(TypeBuilder<DrawnWith>& t) {
    QF_FIELDS(t, carrier);
}

void drawWith(Object& rider, Object& carrier) {
    DrawnWith* d = rider.getComponent<DrawnWith>();
    // The component is reused, so a later call replaces the carrier.
    if (!d) d = &rider.addComponent<DrawnWith>();
    d->carrier = &carrier;
}

// Returns true even when the correction is the identity: a body settles the matter, and nothing
// further up is asked.
bool PhysicsSystem::drawCorrection(const Rigidbody& rb, float fraction, Affine& out) {
    const BodyState* s = rb.state_;
    out = {};
    if (!s || !s->body || s->body->GetType() == b2_staticBody || !s->synced) return true;
    // Moved by code since its last step (a teleport): drawn where it is.
    if (s->object->transformVersion() != s->version) return true;
    Vec2 to = s->objectPosition, from = s->drawFrom;
    // Turns the short way round: from 350 to 10 degrees gives -340, which becomes 20.
    float turn = s->objectRotation - s->drawFromRotation;
    while (turn > 180) turn -= 360;
    while (turn < -180) turn += 360;
    if (from == to && turn == 0) return true;
    // Counted back from the newest pose: from 0 to 4 at fraction 0.25, back is 0.75 and the place
    // is 4 - 3 = 1.
    float back = 1 - fraction;
    Vec2 at = to - (to - from) * back;
    float atRotation = s->objectRotation - turn * back;
    // Undoes the stepped pose and applies the drawn one, so it also fits whatever hangs below the
    // body.
    out = Affine::trs({at.x, at.y, 0}, atRotation, {1, 1, 1}) *
          Affine::trs({to.x, to.y, 0}, s->objectRotation, {1, 1, 1}).inverse();
    return true;
}

namespace {

// An object counts as below itself.
bool isBelow(const Object& o, const Object& ancestor) {
    for (const Object* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

// The correction this object brings for itself and what it carries, if it brings one.
bool ownCorrection(const Object& o, Affine& out) {
    // Only noted in the loop, so that a Rigidbody or camera listed after it still wins.
    const DrawnWith* with = nullptr;
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        if (auto* rb = dynamic_cast<const Rigidbody*>(c.get()))
            return PhysicsSystem::drawCorrection(*rb, o.engine().time().stepFraction, out);
        if (auto* f = dynamic_cast<const FollowCamera*>(c.get())) {
            Object* t = f->target.get();
            // A target on or below this object would ask for this very correction again, without
            // end.
            if (!t || isBelow(*t, o)) continue;
            Vec3 p = o.position();
            Vec2 g = f->lookAt({p.x, p.y}, drawnPosition(*t));
            out = Affine::trs({g.x - p.x, g.y - p.y, 0}, 0, {1, 1, 1});
            return true;
        }
        if (auto* d = dynamic_cast<const DrawnWith*>(c.get())) with = d;
    }
    // Carried: only while it has no body of its own (a loosed arrow flies on its own).
    Object* carrier = with ? with->carrier.get() : nullptr;
    if (!carrier || isBelow(*carrier, o)) return false;
    out = drawCorrection(*carrier);
    return true;
}

}  // namespace

// The nearest correction stands alone; those of objects further up are not added to it.
Affine drawCorrection(const Object& o) {
    Affine c;
    for (const Object* p = &o; p; p = p->parent())
        if (ownCorrection(*p, c)) return c;
    return {};
}

Affine drawnMatrix(const Object& o) {
    return drawCorrection(o) * o.worldMatrix();
}

Vec3 drawnPosition(const Object& o) {
    return drawCorrection(o).apply(o.position());
}

}  // namespace qf
