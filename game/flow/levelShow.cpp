#include "game/flow/levelShow.h"

#include "platform/Registry.h"

#include <string>

#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(levelShow)

void levelShow::reflect(qf::TypeBuilder<levelShow>& t) {
    QF_FIELDS(t, txt, level, image1, image2, block);
    QF_OP(t, show);
}

void levelShow::start() {
    int u = engine().prefs().getInt(prefKeys::level, prefKeys::levelShowFallback);
    if (txt) txt->setText("Level " + std::to_string(level));
    if (level <= u) {
        if (image2) image2->setActive(true);
    } else if (level == u + 1) {
        if (image1) image1->setActive(true);
    }
    if (block) block->setActive(level > u + 1);
    // A locked tile has nothing to start: the keys and the pad move past it, as on the campaign tiles.
    if (level > u + 1)
        if (auto* b = object().getComponent<qf::Button>()) b->setInteractable(false);
}

void levelShow::show() {
    qf::Prefs& prefs = engine().prefs();
    int u = prefs.getInt(prefKeys::level, prefKeys::levelShowFallback);
    if (level > u + 1) return;
    prefs.setInt(prefKeys::loadlevel.key, level);
    engine().loadScene(kGeneratedScene);
}

}  // namespace game
