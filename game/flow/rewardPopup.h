// Floating texts over the player for what the run earns: "+N" when coins come in, "+1" and a star when a
// star is picked up. It watches the end screen's two counts and copies `popup` (a world-space label with
// a `txtAnimation`) above the player for each rise.
//
// Scene sets: `endMenu`, `playerManeger`, `popup` (a template), `offset` (from the player's feet),
// `coinColor`, `starColor`.
#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace game {

class endMenu;
class playerManeger;

class rewardPopup : public qf::Component {
public:
    qf::Ref<game::endMenu> endMenu;
    qf::Ref<game::playerManeger> playerManeger;
    qf::Ref<qf::Object> popup;
    qf::Vec2 offset{0, 2.3f};
    qf::Color coinColor{1, 0.84f, 0.2f, 1};
    qf::Color starColor{1, 0.95f, 0.55f, 1};

    void start() override;
    void update() override;

    static void reflect(qf::TypeBuilder<rewardPopup>& t);

private:
    void pop(const std::string& text, qf::Color color);

    int coins = 0;
    int stars = 0;
    double lastPop = -1;
    int stack = 0;
};

}  // namespace game
