// The shield button of the level's overlay: spends one stored use per switch-on and cools down between
// uses. A level begins cooling down.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"

namespace qf {
class Button;
class Image;
class Text;
}  // namespace qf

namespace game {

class playerManeger;
class mainMenu;
class audioManage;

class shildManeger : public qf::Component {
public:
    qf::Ref<game::playerManeger> shild1;  // gives the current player's shield
    qf::Ref<qf::Button> button;
    qf::Ref<qf::Text> num;     // uses left
    float count = 1;           // 1 ready, 0 cooling down
    qf::Ref<qf::Image> image;  // the cooldown overlay, emptied from 1 to 0
    qf::Ref<game::mainMenu> menu;
    int cooldown = 20;  // seconds, from "shildcooldown" at start

    void start() override;
    void update() override;
    void shildActive();

    static void reflect(qf::TypeBuilder<shildManeger>& t);

private:
    int uses() const;
    void setInteractable(bool on);

    qf::Ref<game::audioManage> audioManage;
};

}  // namespace game
