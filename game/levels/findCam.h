// Links the UI canvas on its object to the scene's one camera when the scene starts.
#pragma once
#include "platform/Component.h"
#include "platform/Registry.h"

namespace game {

class findCam : public qf::Component {
public:
    void start() override;

    static void reflect(qf::TypeBuilder<findCam>& t);
};

}  // namespace game
