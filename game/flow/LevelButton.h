// One campaign level on the level select: its number (or "boss"), the best stars won there, a lock until
// the level is open (the caption hidden under it), and a frame while it is selected.
//
// Scene sets: `text`, `level` (also the build index of the level's scene), `levelManeger`, `block`,
// `button`, `highlight`, `stars` (three images, in order), `isboss`. The button calls `select`.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Text;
class Button;
class Image;
}  // namespace qf

namespace game {

class LevelManeger;

class LevelButton : public qf::Component {
public:
    qf::Ref<qf::Text> text;
    int level = 1;
    qf::Ref<game::LevelManeger> levelManeger;
    qf::Ref<qf::Object> block;
    qf::Ref<qf::Button> button;
    qf::Ref<qf::Object> highlight;
    std::vector<qf::Ref<qf::Image>> stars;
    bool isboss = false;

    void start() override;
    void update() override;

    // Full alpha for the first `i` star images, 0.2 for the rest.
    void setStarts(int i);
    void select();
    void highlightBtn();
    void lowlightBtn();

    static void reflect(qf::TypeBuilder<LevelButton>& t);
};

}  // namespace game
