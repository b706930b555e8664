#include "game/player/checkground.h"

#include "platform/Registry.h"

#include "platform/Physics.h"

namespace game {

QF_REGISTER(checkground)

namespace {

bool isGround(const qf::Contact& c) {
    return c.otherTag == "Ground";
}

}  // namespace

void checkground::reflect(qf::TypeBuilder<checkground>& t) {
    QF_FIELDS(t, grounged);
}

void checkground::onTriggerEnter(const qf::Contact& c) {
    if (isGround(c)) grounged = true;
}

// Persist reports keep it true while another ground collider is still under the feet.
void checkground::onTriggerStay(const qf::Contact& c) {
    if (isGround(c)) grounged = true;
}

void checkground::onTriggerExit(const qf::Contact& c) {
    if (isGround(c)) grounged = false;
}

}  // namespace game
