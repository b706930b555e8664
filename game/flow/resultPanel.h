// One result panel of a level's end screen (the win or the loss): the run's stars as three slots, filled
// or empty, and the run's coins. When it opens it hides the double-coins offer of a run that earned
// nothing, and on the last campaign level (where the flow controller offers no Next) it shows the
// generated levels' button, when the build holds that scene.
//
// Scene sets: `endMenu`, `starSlots` (three images), `filledStar`, `emptyStar` (sprite names),
// `coinTxt`, and optionally `x2coin`, `generatedButton`.
#pragma once
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Registry.h"

namespace qf {
class Image;
class Text;
}  // namespace qf

namespace game {

class endMenu;

class resultPanel : public qf::Component {
public:
    qf::Ref<game::endMenu> endMenu;
    std::vector<qf::Ref<qf::Image>> starSlots;
    std::string filledStar = "ui/icon_star";
    std::string emptyStar = "ui/icon_star_empty";
    qf::Ref<qf::Text> coinTxt;
    qf::Ref<qf::Object> x2coin;
    qf::Ref<qf::Object> generatedButton;

    void onEnable() override;
    // The counts can still change while the panel is up (a doubling), so it follows them.
    void update() override;

    static void reflect(qf::TypeBuilder<resultPanel>& t);

private:
    void show();
};

}  // namespace game
