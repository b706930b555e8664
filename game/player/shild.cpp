/*
 * Runs a timed invisible state on the player. openShild starts the closeShild routine, which
 * changes tag and alpha, waits `time` seconds and changes both back. The duration comes from the
 * store once, in start, so a later change of the stored value waits for the next start.
 */
#include "game/player/shild.h"

#include "platform/Registry.h"

#include "game/audio/audioManage.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/Render.h"

namespace game {

QF_REGISTER(shild)

void shild::reflect(qf::TypeBuilder<shild>& t) {
    QF_FIELDS(t, player, time, audioManage);
    QF_OP(t, openShild);
}

void shild::start() {
    audioManage = game::audioManage::Instance();
    time = float(engine().prefs().getInt(prefKeys::shildtime.key, prefKeys::shildtime.fallback));
}

void shild::openShild() {
    startRoutine(closeShild());
}

void shild::setAlpha(float a) {
    // Empty entries in the list are skipped, so a missing body part does not stop the others.
    for (auto& part : player)
        if (part) part->setAlpha(a);
}

qf::Routine shild::closeShild() {
    engine().log().error(qf::floatText(time));
    object().setTag("invisible");
    setAlpha(0.2f);
    co_await qf::seconds(time);
    engine().log().error(qf::floatText(time));
    setAlpha(1);
    object().setTag("Player");
    if (!audioManage) audioManage = game::audioManage::Instance();
    if (audioManage) audioManage->play("select");
}

}  // namespace game
