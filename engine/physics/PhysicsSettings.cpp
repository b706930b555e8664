#include "engine/physics/PhysicsSystem.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Registry.h"

namespace qf {

QF_REGISTER(PhysicsSettings)

void PhysicsSettings::reflect(TypeBuilder<PhysicsSettings>& t) {
    QF_FIELDS(t, gravity, layers, ignore);
}

void PhysicsSettings::onEnable() {
    if (PhysicsSystem* w = physicsOf(engine())) w->applySettings(*this);
}

}  // namespace qf
