/*
 * Registers the scene's physics settings and hands them to the physics system, if there is one,
 * when the component is enabled.
 */
#include "engine/core/EngineCore.h"
#include "engine/physics/PhysicsSystem.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace qf {

QF_REGISTER(PhysicsSettings)

void PhysicsSettings::reflect(TypeBuilder<PhysicsSettings>& t) {
    QF_FIELDS(t, gravity, layers, ignore);
}

void PhysicsSettings::onEnable() {
    if (PhysicsSystem* w = physicsOf(core(engine()))) w->applySettings(*this);
}

}  // namespace qf
