/*
 * Samples the player's position in update and hands the latest sample to steppedMove in
 * fixedUpdate; if the player is gone, the last sample stays in use.
 */
#include "game/levels/cameraMove.h"

#include "game/levels/steppedMove.h"
#include "platform/Engine.h"

namespace game {

QF_REGISTER(cameraMove)

void cameraMove::reflect(qf::TypeBuilder<cameraMove>& t) {
    QF_FIELDS(t, player, position, offset);
}

void cameraMove::update() {
    if (!player) return;
    qf::Vec3 p = player->position();
    position = {p.x, p.y, p.z - offset};
    sampled = true;
}

void cameraMove::fixedUpdate() {
    if (sampled) steppedMove(object(), position);
}

}  // namespace game
