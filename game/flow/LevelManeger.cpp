/*
 * Holds the saved level and the one selected button. Tiles compare themselves with the level and
 * hand themselves to highlight; loadLevel then opens the scene of the selected tile.
 */
#include "game/flow/LevelManeger.h"

#include "game/flow/LevelButton.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"

namespace game {

QF_REGISTER(LevelManeger)

void LevelManeger::reflect(qf::TypeBuilder<LevelManeger>& t) {
    QF_FIELDS(t, level, levelButton, playbtn);
    QF_OP(t, nextLevel);
    QF_OP(t, loadLevel);
}

// Read when the object wakes too, so that buttons starting before the manager already see the saved value.
void LevelManeger::awake() {
    readLevel();
}

void LevelManeger::start() {
    readLevel();
}

void LevelManeger::readLevel() {
    if (engine().hasPrefs()) level = engine().prefs().getInt(prefKeys::level, prefKeys::levelSelectFallback);
}

void LevelManeger::nextLevel() {
    ++level;
    engine().prefs().setInt(prefKeys::level, level);
}

void LevelManeger::loadLevel() {
    // highlight accepts locked tiles too, so the lock is enforced here: at level 3, tile 4 does
    // not load.
    if (!levelButton || level < levelButton->level) return;
    engine().loadScene(levelButton->level);
}

void LevelManeger::highlight(LevelButton& lb) {
    // The old frame goes off first, so selecting the same button twice leaves it lit.
    if (levelButton) levelButton->lowlightBtn();
    levelButton = &lb;
    lb.highlightBtn();
    if (playbtn) playbtn->setActive(true);
}

}  // namespace game
