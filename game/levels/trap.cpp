/*
 * Fires once on contact with the player: `isActivate` is the latch, and `traptype` chooses between
 * an animation trigger, a fall at once and a routine that falls later.
 */
#include "game/levels/trap.h"

#include "game/audio/audioManage.h"
#include "game/levels/contactParty.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/Physics.h"

namespace game {

QF_REGISTER(trap)

void trap::reflect(qf::TypeBuilder<trap>& t) {
    QF_FIELDS(t, animator, isActivate, traptype, audioManage);
    QF_OP(t, play);
}

void trap::start() {
    audioManage = audioManage::Instance();
}

void trap::onTriggerEnter(const qf::Contact& c) {
    if (isActivate || !touchedBy(c, "Player")) return;
    switch (traptype) {
        case type::type1:
            if (animator) animator->setTrigger("activate");
            isActivate = true;
            break;
        case type::type2:
            isActivate = true;
            fall(1);
            break;
        case type::type3:
            // Latched before the wait, so another contact during that second cannot start a second
            // routine.
            isActivate = true;
            startRoutine(dropLater());
            break;
    }
}

void trap::play(std::string s) {
    // Looks the audio object up again if `start` got none.
    if (!audioManage) audioManage = audioManage::Instance();
    if (audioManage) audioManage->play(s);
}

void trap::fall(float gravityScale) {
    // A body placed in the scene as a still one (kinematic, say) becomes the falling one.
    auto* rb = getComponent<qf::Rigidbody>();
    // The trap needs no body in the scene: one is added at the moment it has to fall.
    if (!rb) rb = &object().addComponent<qf::Rigidbody>();
    rb->setBodyType(qf::BodyType::Dynamic);
    rb->setMass(1000);
    rb->setGravityScale(gravityScale);
}

qf::Routine trap::dropLater() {
    co_await qf::seconds(1);
    fall(5);
    if (qf::Object* floor = object().child(0))
        if (auto* col = floor->getComponent<qf::Collider>()) col->setEnabled(false);
}

}  // namespace game
