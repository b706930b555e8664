#include "game/player/slowMotionTint.h"

#include <algorithm>

#include "game/flow/mainMenu.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(slowMotionTint)

void slowMotionTint::reflect(qf::TypeBuilder<slowMotionTint>& t) {
    QF_FIELDS(t, image, menu, maxAlpha);
}

void slowMotionTint::update() {
    if (!image) return;
    bool paused = menu && menu->isPause;
    float slowed = paused ? 0.0f : 1.0f - std::clamp(engine().time().timeScale, 0.0f, 1.0f);
    image->setAlpha(maxAlpha * slowed);
    image->setEnabled(slowed > 0);
}

}  // namespace game
