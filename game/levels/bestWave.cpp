/*
 * Compares the spawner's wave with the stored record on each update, saves a higher one and
 * refreshes the labels. The mode picks the preference key, and a mode without a key leaves both
 * record and labels alone.
 */
#include "game/levels/bestWave.h"

#include "platform/Registry.h"

#include <string>

#include "game/levels/SpondEnemyendless1.h"
#include "game/levels/spondENemyEndless2.h"
#include "game/progress/prefKeys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(bestWave)

void bestWave::reflect(qf::TypeBuilder<bestWave>& t) {
    QF_FIELDS(t, mode, endless1, endless2, text, waveText);
}

const char* bestWave::key() const {
    if (mode == 1) return prefKeys::bestwave1.key;
    if (mode == 2) return prefKeys::bestwave2.key;
    return nullptr;
}

// With neither spawner set the wave is 0, which cannot beat a record of 0 or more, so the menu's
// copy does not write to the preferences.
int bestWave::wave() const {
    if (endless1) return endless1->levelNum;
    if (endless2) return endless2->levelNum;
    return 0;
}

void bestWave::start() {
    if (!key()) {
        engine().log().error("bestWave on " + engine().pathOf(object()) + ": mode " + std::to_string(mode) +
                             " is no endless mode (1 the run, 2 the arena)");
        return;
    }
    if (engine().hasPrefs()) stored = engine().prefs().getInt(key(), 0);
    show();
}

void bestWave::update() {
    if (!key()) return;
    int w = wave();
    // Saved as soon as it is passed: a run that ends any way at all keeps it.
    if (w > stored) {
        stored = w;
        if (engine().hasPrefs()) engine().prefs().setInt(key(), stored);
    }
    // Comes after the record is raised, so a new best shows in the same tick: passing 4 gives
    // "Wave 5  -  best 5".
    show();
}

void bestWave::show() {
    int w = wave();
    // Both shown values start at -1, so the first call with a wave of 0 or more fills the labels;
    // after that, strings are built only when a number has changed.
    if (w == shownWave && stored == shownBest) return;
    shownWave = w;
    shownBest = stored;
    if (waveText) waveText->setText("WAVE " + std::to_string(w));
    if (!text) return;
    if (endless1 || endless2)
        text->setText("Wave " + std::to_string(w) + "  -  best " + std::to_string(stored));
    else
        text->setText(stored > 0 ? "Best wave " + std::to_string(stored) : "No waves yet");
}

}  // namespace game
