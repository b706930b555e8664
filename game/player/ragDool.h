// Snaps its object to an anchor; the two rotations are accepted for the scene's bindings but not used.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"

namespace game {

class ragDool : public qf::Component {
public:
    ragDool() = default;

    qf::Ref<qf::Object> pareent;

    void ActiveRagdoll(float right, float left);

    static void reflect(qf::TypeBuilder<ragDool>& t);
};

}  // namespace game
