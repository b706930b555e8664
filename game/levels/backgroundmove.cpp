/*
 * Each physics step works out a target x from startPos and the camera, glides there through
 * steppedMove, and only then shifts startPos, so a shift first shows in the next step's target.
 * Without a camera the layer stays put.
 */
#include "game/levels/backgroundmove.h"

#include "game/levels/steppedMove.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Render.h"

namespace game {

QF_REGISTER(backgroundmove)

void backgroundmove::reflect(qf::TypeBuilder<backgroundmove>& t) {
    QF_FIELDS(t, cam, pararalEffet, startPos, length, Smoothing, refvelocity);
}

void backgroundmove::start() {
    startPos = position().x;
    if (auto* sprite = getComponent<qf::SpriteRenderer>()) length = sprite->bounds().size().x;
    if (engine().hasCamera()) cam = &engine().camera();
}

void backgroundmove::fixedUpdate() {
    if (!cam) return;
    float c = cam->object().position().x;
    float e = pararalEffet;
    float t = c * (1 - e);
    qf::Vec3 here = position();
    qf::Vec3 target{startPos + c * e, here.y, here.z};
    steppedMove(object(), qf::smoothDamp(here, target, refvelocity, Smoothing, engine().time().deltaTime));
    // With an effect of 0.5 and a length of 20, a camera at x 41 gives t = 20.5, so startPos goes
    // from 0 to 20 and the next target is 40.5, close to the camera again.
    if (t > startPos + length)
        startPos += length;
    else if (t < startPos - length)
        startPos -= length;
}

}  // namespace game
