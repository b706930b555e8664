#include "game/player/health.h"

#include <algorithm>
#include <string>

#include "game/audio/audioManage.h"
#include "game/flow/endMenu.h"
#include "game/flow/mainMenu.h"
#include "game/player/checkground.h"
#include "game/player/heathbar.h"
#include "game/player/playerManeger.h"
#include "game/progress/coin.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Physics.h"

namespace game {

QF_REGISTER(health)

void health::reflect(qf::TypeBuilder<health>& t) {
    QF_FIELDS(t, healthAmount, maxHealthAmount, dead, isPlayer, animator, checkground, colliderup,
              colliderdown, playermanage, addcoin, endMenu, heathbar);
    QF_OP(t, reduceHealth);
}

void health::start() {
    mainMenu = engine().findObjectOfType<game::mainMenu>();
    audioManage = audioManage::Instance();
    if (!endMenu) endMenu = engine().findObjectOfType<game::endMenu>();
    if (!isPlayer) {
        // Enemies grow with the campaign level number.
        int level = mainMenu ? mainMenu->level : 0;
        maxHealthAmount += 20.0f * float(level);
        addcoin += 10 * level;
    }
    healthAmount = maxHealthAmount;
    if (heathbar) heathbar->setMaxHealth(maxHealthAmount);
}

void health::reduceHealth(float amount) {
    engine().log().error(qf::floatText(amount));
    healthAmount = std::clamp(healthAmount - amount, 0.0f, std::max(0.0f, maxHealthAmount));
    if (heathbar) heathbar->setHealth(healthAmount);
    if (healthAmount <= 0 && !dead) die();
    if (amount > 30 && !dead) playCue("hurt");
}

void health::die() {
    if (animator) {
        animator->setTrigger("dead");
        animator->setBool("isdead", true);
    }
    dead = true;
    playCue("die");
    if (!isPlayer) {
        payReward();
        engine().destroy(object(), 2);
    }
    startRoutine(respawn());
    startRoutine(settle());
    switchOffColliders();
}

void health::payReward() {
    // Kills pay into the run's ledger. A scene without an end screen has no run to pay: the reward is
    // dropped, so that endless waves are no coin farm.
    if (endMenu) endMenu->addCoin(addcoin);
}

void health::switchOffColliders() {
    if (colliderup) colliderup->setEnabled(false);
    if (colliderdown) {
        colliderdown->setEnabled(false);
    } else if (auto* capsule = getComponent<qf::CapsuleCollider>()) {
        capsule->setEnabled(false);
    }
}

void health::freeze() {
    if (auto* body = getComponent<qf::Rigidbody>()) {
        // Out of the world now, so no physics step of this frame moves it any more.
        body->setEnabled(false);
        body->removeBody();
    }
}

qf::Routine health::settle() {
    // The corpse lands on its sensor before it freezes; without one it freezes where it died.
    while (checkground) {
        bool grounded = checkground->grounged;
        co_await qf::nextFrame();
        if (grounded) break;
    }
    freeze();
}

qf::Routine health::respawn() {
    co_await qf::seconds(3);
    if (!isPlayer) co_return;
    if (playermanage) playermanage->spond();
    engine().destroy(object());
}

void health::playCue(const char* cue) {
    if (audioManage) audioManage->play(cue);
}

}  // namespace game
