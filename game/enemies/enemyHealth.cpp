/*
 * Mirrors the archer's hit points on its bar each frame and, once they run out, takes the archer
 * apart. Nothing is judged until fillBar() has read a started `health`. After that update() copies
 * the hit points, and the first value at or below zero runs killSequence(). That sequence frees
 * the pieces, moves stuck arrows onto them, stops the bowman, schedules the removals and reports
 * the kill to the spawners, coins and score.
 */
#include "game/enemies/enemyHealth.h"

#include "platform/Registry.h"

#include "game/audio/audioManage.h"
#include "game/enemies/enemyArrow.h"
#include "game/enemies/enemyHealthBar.h"
#include "game/enemies/enemyScript.h"
#include "game/enemies/killEnemy.h"
#include "game/levels/SpondEnemyendless1.h"
#include "game/levels/spondENemyEndless2.h"
#include "game/levels/spondEnemy.h"
#include "game/player/health.h"
#include "game/progress/coin.h"
#include "game/progress/score.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(enemyHealth)

void enemyHealth::reflect(qf::TypeBuilder<enemyHealth>& t) {
    QF_FIELDS(t, killEnemyTxt, h, bow, head, body, Rhand, Lhand, Rleg, Lleg, Rhandp, arrows, index, heathbar,
              audioManage, spondEnemy, endless2, endless1, dead, health, barFilled);
    QF_OP(t, arrowAtach);
}

void enemyHealth::start() {
    audioManage = audioManage::Instance();
    if (!killEnemyTxt) killEnemyTxt = engine().findObjectOfType<killEnemy>();
    health = getComponent<game::health>();
    fillBar();
}

// Called from start() and then from each update() until it succeeds. Without a `health` component,
// the value already in `h` becomes both the bar's maximum and its level.
void enemyHealth::fillBar() {
    // `health` fills its hit points when it starts, which may come after this component's start.
    if (barFilled || (health && !health->started())) return;
    barFilled = true;
    if (health) h = health->healthAmount;
    if (heathbar && heathbar->slider) {
        heathbar->slider->setMaxValue(h);
        heathbar->slider->setValue(h);
    }
}

void enemyHealth::setBar(float value) {
    if (heathbar && heathbar->slider) heathbar->slider->setValue(value);
}

void enemyHealth::update() {
    fillBar();
    if (!barFilled) return;
    // The hit points live in `health`, which the arrows lower: the bar and the kill follow them.
    if (health) h = health->healthAmount;
    // A negative value is not sent to the slider: at -5 the bar is left alone here and
    // killSequence() sets it to 0.
    if (h >= 0) setBar(h);
    // `dead` lets the sequence run once. The object stays for three more seconds with no hit
    // points, and without the flag every frame would count another kill and pay again.
    if (h > 0 || dead) return;
    killSequence();
}

void enemyHealth::killSequence() {
    dead = true;
    play(audioManage, "dead");
    if (killEnemyTxt) {
        killEnemyTxt->PlayAnimation();
        killEnemyTxt->increseKills();
    }
    setBar(0);
    if (qf::Object* loose = object().child(1)) loose->setActive(true);
    auto loosen = [](const qf::Ref<qf::Object>& look, const qf::Ref<qf::Object>& physics) {
        if (look)
            if (auto* s = look->getComponent<qf::SpriteRenderer>()) s->setEnabled(true);
        if (physics)
            if (auto* rb = physics->getComponent<qf::Rigidbody>()) rb->setBodyType(qf::BodyType::Dynamic);
    };
    loosen(head, head);
    loosen(body, body);
    // The right hand is split: `Rhand` carries the sprite and `Rhandp` the physics body. The other
    // pieces carry both on one object.
    loosen(Rhand, Rhandp);
    loosen(Lhand, Lhand);
    loosen(Rleg, Rleg);
    loosen(Lleg, Lleg);
    // Done before child 0 is switched off below, since an arrow still under that child would
    // vanish with it.
    arrowAtach();
    if (bow) {
        if (!bow->getComponent<qf::Rigidbody>()) bow->addComponent<qf::Rigidbody>();
        // Once off its parent the bow no longer goes with the archer, so it needs a removal of its
        // own.
        bow->setParent(nullptr, true);
        engine().destroy(*bow, 3.1f);
    }
    if (auto* s = getComponent<qf::SpriteRenderer>()) s->setEnabled(false);
    if (qf::Object* loose = object().child(1))
        if (auto* rb = loose->getComponent<qf::Rigidbody>()) rb->setBodyType(qf::BodyType::Dynamic);
    enemyScript* bowman = getComponent<enemyScript>();
    if (bowman) {
        // The shooting loop reads `live` only between its waits, so the string is put back here at
        // once.
        bowman->live = false;
        bowman->resetBow();
    }
    if (qf::Object* rig = object().child(0)) rig->setActive(false);
    if (auto* rb = getComponent<qf::Rigidbody>()) rb->setBodyType(qf::BodyType::Static);
    if (bowman && bowman->arr) {
        // A drawn arrow goes with its archer; one in flight flies on.
        auto* a = bowman->arr->getComponent<enemyArrow>();
        if (!a || !a->shoot) engine().destroy(*bowman->arr);
    }
    engine().destroy(object(), 3);
    if (qf::Object* p = object().parent()) engine().destroy(*p, 3);
    if (spondEnemy) spondEnemy->liveEnemys -= 1;
    if (endless1) endless1->removeEnemy(1);
    if (endless2) endless2->liveEnemys -= 1;
    // Coins need the preferences store and are skipped without it; the score is added either way.
    if (engine().hasPrefs()) coin::Instance(engine().prefs()).addCoins(kCoins);
    score::Instance().addScore(kScore);
}

// Several bones share one loose piece, for example bone_6 and bone_7 both give `Lhand`. An
// unlisted name, an empty one or an unset piece gives nullptr.
qf::Object* enemyHealth::pieceFor(const std::string& bone) const {
    if (bone == "bone_8") return head.get();
    if (bone == "bone_7" || bone == "bone_6") return Lhand.get();
    if (bone == "bone_4" || bone == "bone_5") return Rhand.get();
    if (bone == "bone_2" || bone == "bone_13") return body.get();
    if (bone == "bone_9" || bone == "bone_10") return Lleg.get();
    if (bone == "bone_11" || bone == "bone_12") return Rleg.get();
    return nullptr;
}

// An arrow whose bone has no piece stays where it is, and the bone's name goes to the log. Empty
// slots are skipped.
void enemyHealth::arrowAtach() {
    for (auto& a : arrows) {
        if (!a) continue;
        qf::Object* bone = a->parent();
        std::string name = bone ? bone->name() : "";
        qf::Object* to = pieceFor(name);
        if (!to) {
            engine().log().info(name);
            continue;
        }
        a->setParent(to, true);
        engine().log().info(to->name());
    }
}

}  // namespace game
