// The shield on the player: for `time` seconds of game time the archer is translucent and tagged
// "invisible", so nothing that looks for "Player" reacts to it.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routine.h"

namespace qf {
class SpriteRenderer;
}

namespace game {

class audioManage;

class shild : public qf::Component {
public:
    std::vector<qf::Ref<qf::SpriteRenderer>> player;  // the archer's body parts
    float time = 2;                                   // seconds, from "shildtime" at start

    void start() override;
    // Starts one shield run; a second call while one runs starts another (the first's end restores all).
    void openShild();

    static void reflect(qf::TypeBuilder<shild>& t);

private:
    qf::Routine closeShild();
    void setAlpha(float a);

    qf::Ref<game::audioManage> audioManage;
};

}  // namespace game
