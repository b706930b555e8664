/*
 * Keeps a result panel's stars and coins in step with the end menu. Each opening settles the
 * optional offers and draws once; update() then redraws, touching only what has changed.
 */
#include "game/flow/resultPanel.h"

#include <string>

#include "game/flow/endMenu.h"
#include "game/flow/levelShow.h"
#include "platform/Engine.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(resultPanel)

void resultPanel::reflect(qf::TypeBuilder<resultPanel>& t) {
    QF_FIELDS(t, endMenu, starSlots, filledStar, emptyStar, coinTxt, x2coin, generatedButton);
}

void resultPanel::onEnable() {
    if (!endMenu) endMenu = engine().findObjectOfType<game::endMenu>();
    if (x2coin && endMenu && endMenu->getStartcoins() == 0) x2coin->setActive(false);
    // The last campaign level is the scene directly before the generated one in the build list.
    bool last = engine().sceneIndex() + 1 == levelShow::kGeneratedScene;
    if (generatedButton) generatedButton->setActive(last && engine().hasScene(levelShow::kGeneratedScene));
    show();
}

void resultPanel::update() {
    show();
}

void resultPanel::show() {
    if (!endMenu) return;
    int stars = endMenu->getStars();
    // With 2 stars, slots 0 and 1 are filled and slot 2 is empty.
    for (size_t k = 0; k < starSlots.size(); ++k)
        if (qf::Image* img = starSlots[k].get()) {
            const std::string& want = int(k) < stars ? filledStar : emptyStar;
            if (img->sprite != want) img->setSprite(want);
        }
    std::string coins = std::to_string(endMenu->getStartcoins());
    if (coinTxt && coinTxt->text != coins) coinTxt->setText(coins);
}

}  // namespace game
