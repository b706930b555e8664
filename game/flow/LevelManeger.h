// The campaign level select: which levels are open (the saved "level"), which button is selected, and the
// play button that loads the selected level's scene.
//
// Scene sets: `playbtn` (hidden until a button is selected). Buttons call `nextLevel` and `loadLevel`;
// each `LevelButton` calls `highlight` with itself.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Registry.h"

namespace game {

class LevelButton;

class LevelManeger : public qf::Component {
public:
    qf::Ref<game::LevelButton> levelButton;
    qf::Ref<qf::Object> playbtn;

    void awake() override;
    void start() override;

    int getlevel() const { return level; }
    void nextLevel();
    void loadLevel();
    void highlight(LevelButton& lb);

    static void reflect(qf::TypeBuilder<LevelManeger>& t);

private:
    void readLevel();
    int level = 1;
};

}  // namespace game
