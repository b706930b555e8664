/*
 * Maps the engine's time scale to the tint's alpha every frame, and disables the image at full
 * speed.
 */
#include "game/player/slowMotionTint.h"

#include "platform/Registry.h"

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
    qf::Image* tint = image.get();
    if (!tint) return;
    bool paused = menu && menu->isPause;
    // A scale of 0.25 gives 0.75, so the default maxAlpha of 0.3 yields an alpha of 0.225; scales
    // above 1 count as 1.
    float slowed = paused ? 0.0f : 1.0f - std::clamp(engine().time().timeScale, 0.0f, 1.0f);
    tint->setAlpha(maxAlpha * slowed);
    tint->setEnabled(slowed > 0);
}

}  // namespace game
