/*
 * Counts a cooldown up to `sec` and reports progress through the overlay's fill and the end
 * through `count`.
 */
#include "game/player/skillCooldown.h"

#include "game/flow/mainMenu.h"
#include "platform/UI.h"

namespace game {

qf::Routine skillCooldown(int sec, float& count, const qf::Ref<qf::Image>& image,
                          const qf::Ref<game::mainMenu>& menu) {
    float i = 0;
    // Also keeps the fill's division below away from zero.
    if (sec <= 0) {
        count = 1;
        co_return;
    }
    while (true) {
        if (menu && menu->isPause) {
            co_await qf::nextFrame();
        } else {
            co_await qf::seconds(0.1);
            i += 0.1f;
        }
        // With `sec` 20 and `i` at 5 the fill is 15 / 20 = 0.75.
        if (image) image->setFillAmount((float(sec) - i) / float(sec));
        if (!(i < float(sec))) {
            count = 1;
            co_return;
        }
    }
}

}  // namespace game
