#include "game/player/checkPoint.h"

#include "game/audio/audioManage.h"
#include "game/levels/contactParty.h"
#include "game/player/playerManeger.h"
#include "platform/Engine.h"
#include "platform/Render.h"

namespace game {

QF_REGISTER(checkPoint)

void checkPoint::reflect(qf::TypeBuilder<checkPoint>& t) {
    QF_FIELDS(t, playerManeger, ischecked, sprite);
}

void checkPoint::start() {
    audioManage = game::audioManage::Instance();
    if (sprite) sprite->color = qf::Color{0, 0, 0, 1};
}

void checkPoint::onTriggerEnter(const qf::Contact& c) {
    // A shielded player is tagged "invisible" and passes unnoticed.
    if (ischecked || !touchedByLiving(c, "Player")) return;
    if (!audioManage) audioManage = game::audioManage::Instance();
    if (audioManage) audioManage->play("checkpoint");
    ischecked = true;
    if (sprite) sprite->color = qf::Color{1, 1, 1, 1};
    // The checkpoint itself, not a copy of its position: a moving checkpoint carries the respawn with it.
    if (playerManeger) playerManeger->spondPosition = &object();
}

}  // namespace game
