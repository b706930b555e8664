// The best wave reached in an endless mode: raised and saved at once as the run's wave passes it, shown on
// the loss panel ("Wave 4 - best 6") and on the menu's entry ("Best wave 6").
//
// Scene sets: `mode` (1 the run, 2 the arena), in play the spawner of that mode (`endless1` or
// `endless2`) and `waveText`, the HUD's wave label, and `text`, the record's label. Without a spawner it
// only shows the record.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Text;
}

namespace game {

class SpondEnemyendless1;
class spondENemyEndless2;

class bestWave : public qf::Component {
public:
    int mode = 1;
    qf::Ref<game::SpondEnemyendless1> endless1;
    qf::Ref<game::spondENemyEndless2> endless2;
    qf::Ref<qf::Text> text;
    qf::Ref<qf::Text> waveText;  // in play: "WAVE 4"

    void start() override;
    void update() override;
    // The record kept for `mode` (0 when the mode is unknown or never played).
    int best() const { return stored; }

    static void reflect(qf::TypeBuilder<bestWave>& t);

private:
    const char* key() const;
    int wave() const;
    void show();

    int stored = 0;
    int shownWave = -1;
    int shownBest = -1;
};

}  // namespace game
