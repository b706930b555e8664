/*
 * Gives the canvas on this object a camera found in the scene; without a canvas or a camera
 * nothing changes.
 */
#include "game/levels/findCam.h"

#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(findCam)

void findCam::reflect(qf::TypeBuilder<findCam>&) {}

void findCam::start() {
    auto* canvas = getComponent<qf::Canvas>();
    if (!canvas) return;
    if (auto* cam = engine().findObjectOfType<qf::Camera>()) canvas->worldCamera = cam;
}

}  // namespace game
