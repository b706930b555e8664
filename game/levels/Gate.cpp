/*
 * Moves a gate out and back in one routine, started by the player's touch.
 */
#include "game/levels/Gate.h"

#include <algorithm>

#include "game/levels/contactParty.h"
#include "platform/Engine.h"

namespace game {

QF_REGISTER(Gate)

void Gate::reflect(qf::TypeBuilder<Gate>& t) {
    QF_FIELDS(t, movePoint, speed, ismove, startPos, limit);
}

void Gate::start() {
    startPos = position();
}

void Gate::onTriggerEnter(const qf::Contact& c) {
    touched(c);
}

void Gate::onTriggerStay(const qf::Contact& c) {
    touched(c);
}

void Gate::touched(const qf::Contact& c) {
    // One cycle runs at a time. A player still in the trigger when it ends starts the next through
    // onTriggerStay().
    if (ismove || !touchedBy(c, "Player")) return;
    ismove = true;
    startRoutine(move());
}

void Gate::stepTowards(qf::Vec3 to) {
    qf::Vec3 here = position();
    float left = qf::distance(here, to);
    // With speed 0.5 and 0.3 left it moves 0.3; a full step would overshoot and could swing about
    // the target forever.
    setPosition(here + qf::normalize(to - here) * std::min(speed, left));
}

qf::Routine Gate::move() {
    // The target is read anew each frame, so a moving point is followed; without one the gate goes
    // straight to its rest.
    while (movePoint && qf::distance(position(), movePoint->position()) > limit) {
        stepTowards(movePoint->position());
        co_await qf::nextFrame();
    }
    co_await qf::seconds(0.5);
    while (qf::distance(position(), startPos) > limit) {
        stepTowards(startPos);
        co_await qf::nextFrame();
    }
    ismove = false;
}

}  // namespace game
