// A checkpoint: the first touch by the player moves the respawn point here.
#pragma once
#include "platform/Component.h"
#include "platform/Fresh.h"
#include "platform/Handle.h"

namespace qf {
class SpriteRenderer;
struct Contact;
}  // namespace qf

namespace game {

class playerManeger;
class audioManage;

class checkPoint : public qf::Component {
public:
    qf::Ref<game::playerManeger> playerManeger;
    bool ischecked = false;
    qf::Ref<qf::SpriteRenderer> sprite;

    void start() override;
    void onTriggerEnter(const qf::Contact& c) override;

    static void reflect(qf::TypeBuilder<checkPoint>& t);

private:
    qf::Cached<game::audioManage> audioManage;
};

}  // namespace game
