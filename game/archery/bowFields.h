// The field lists the bows share, for the .cpp files that register a bow type; the bow headers stay clear
// of the registry.
#pragma once
#include "game/archery/bowBase.h"
#include "game/archery/bowsriptStatic.h"
#include "game/archery/touchCodec.h"
#include "platform/Registry.h"

namespace game {

template <class T>
void bowBase::reflectShared(qf::TypeBuilder<T>& t) {
    QF_FIELDS(t, player, handStart, handEnd, rightHand, pullover, bowRotate, bowString, arrow, point,
              numberOfPoints, spaceBetweenPoints, cam, stringReset, bowStringPosition, bowStringLine,
              stringPullout, stringPulloutY, handPos, bowY, clickCheck, clickPoint, playerPosition, posX,
              posY, angle, lengthX, lengthY, ang, length, setArrow, arr, check, touch, points);
    QF_OP(t, resetBow);
    QF_OP(t, drawBowString);
}

template <class T>
void bowsriptStatic::reflectStanding(qf::TypeBuilder<T>& t) {
    reflectShared(t);
    QF_FIELDS(t, movement, menu, deed);
}

}  // namespace game
