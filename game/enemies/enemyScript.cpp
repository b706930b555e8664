/*
 * Runs an archer's shooting cycle: find the player, face them, draw the bow, nock an arrow, hold
 * and release. enemyShoot() drives it all, with prepare() computing the draw, drawBowString()
 * applying it to string, hand and bow, and createArrow() making the arrow. The flags `check`,
 * `clickCheck` and `setArrow` make the scatter, the target point and the arrow happen once per
 * shot, and release() clears them for the next. Clearing `live` ends the loop when it is next
 * tested.
 */
#include "game/enemies/enemyScript.h"

#include <cmath>

#include "game/audio/audioManage.h"
#include "game/enemies/enemyArrow.h"
#include "game/player/movement.h"
#include "game/player/playerManeger.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(enemyScript)

void enemyScript::reflect(qf::TypeBuilder<enemyScript>& t) {
    QF_FIELDS(t, faceleft, player2, movement, bowStringPosition, handStart, handEnd, handPos, bowStringLine,
              bowString, rightHand, pullover, bowRotate, cam, posX, posY, clickPoint, clickCheck, lengthX,
              lengthY, length, stringPulloutY, bowY, angle, stringPullout, stringReset, arrow, setArrow, ang,
              freqence, player, shoot, check, arr, x, y, text, live, deed, range, audioManage, playerManeger);
    QF_OP(t, resetBow);
    QF_OP(t, prepare);
    QF_OP(t, drawBowString);
    QF_OP(t, createArrow);
    QF_OP(t, Flip);
}

void enemyScript::start() {
    audioManage = audioManage::Instance();
    playerManeger = engine().findObjectOfType<game::playerManeger>();
    if (bowString) bowStringLine = bowString->getComponent<qf::LineRenderer>();
    if (bowStringLine) {
        bowStringLine->setPositionCount(3);
        bowStringLine->setWidth(0.05f, 0.05f);
        // The points are relative to the bow, so the string follows it without being set again.
        bowStringLine->useWorldSpace = false;
    }
    // The string geometry of the player's bow.
    bowStringPosition = {{0.63f, 1.33f, 2}, {0.63f, 0, 2}, {0.63f, -1.21f, 2}};
    setLine(bowStringPosition[1]);
    if (rightHand && handStart) rightHand->setPosition(handStart->position());
    stringPullout = stringReset;
    // The resting height is taken once, before any draw moves the bow, so that offsets start from
    // it and do not add up from shot to shot.
    if (bowRotate) bowY = bowRotate->position().y;
    engine().log().info(bowStringLine ? "bow string " + engine().pathOf(bowStringLine->object())
                                      : "bow string: none");
    startRoutine(enemyShoot());
}

void enemyScript::setLine(qf::Vec3 middle) {
    if (!bowStringLine || bowStringPosition.size() < 3) return;
    bowStringLine->setPosition(0, bowStringPosition[0]);
    bowStringLine->setPosition(1, middle);
    bowStringLine->setPosition(2, bowStringPosition[2]);
}

// Straightens the string alone; the hand and the bow stay as drawn until the next drawBowString().
void enemyScript::resetBow() {
    stringPullout = stringReset;
    if (bowStringPosition.size() >= 3) setLine(bowStringPosition[1]);
}

void enemyScript::Flip() {
    flip(object(), faceleft);
}

// A `player2` that is set wins over the scene's current player. The choice is kept until `player`
// is empty again.
bool enemyScript::findPlayer() {
    if (!player) {
        if (player2)
            player = player2;
        else if (qf::Object* p = currentPlayer(playerManeger))
            player = p;
    }
    return bool(player);
}

// The draw is held for `freqence` seconds and followed by an equal rest, so a value of 1.5 gives a
// shot about every three seconds.
qf::Routine enemyScript::enemyShoot() {
    while (live) {
        if (!findPlayer()) {
            // Nobody to shoot at yet: look again next frame.
            co_await qf::nextFrame();
            continue;
        }
        float dx = player->position().x - position().x;
        // Within one unit of the player along x the archer keeps its facing, so it does not
        // flicker when they stand almost together.
        if ((dx < -1 && !faceleft) || (dx > 1 && faceleft)) Flip();
        if (std::fabs(dx) >= 50 || !live) {
            co_await qf::seconds(1);
            continue;
        }
        prepare();
        drawBowString();
        if (rightHand && pullover) {
            qf::Vec3 hand = rightHand->position(), rest = pullover->position();
            // Measured after the hand has moved and before createArrow(), which gives this angle
            // to the new arrow. The arrow's own placing uses the same formula.
            ang = std::atan2(hand.y - rest.y, hand.x - rest.x) * qf::kRad2Deg;
            length = qf::distance(hand, rest) - 0.5f;
        }
        createArrow();
        if (arr)
            if (auto* a = arr->getComponent<enemyArrow>()) a->startRoutine(a->setArrow());
        co_await qf::seconds(freqence);
        release();
        co_await qf::seconds(freqence);
        shoot = false;
    }
}

// Clears the three per-shot flags even when there is no arrow to loose; with `setArrow` left true,
// createArrow() would make no further arrow.
void enemyScript::release() {
    shoot = true;
    clickCheck = false;
    resetBow();
    setArrow = false;
    engine().log().info("bye");
    check = false;
    if (!arr) return;
    auto* a = arr->getComponent<enemyArrow>();
    if (!a) return;
    a->aaa = false;
    play(audioManage, "fire");
    a->Shoot();
}

void enemyScript::prepare() {
    if (!player) return;
    // The scatter is drawn once per shot and shifts the point the aim is measured from, not the
    // target.
    if (!check) {
        play(audioManage, "knock");
        x = engine().random().range(-10.0f, 10.0f);
        y = engine().random().range(-range, range);
        check = true;
    }
    qf::Vec3 me = position();
    qf::Vec3 target = player->position();
    posX = me.x + x;
    posY = me.y + y;
    qf::Vec2 t;
    // The target point is frozen on the first call of a shot, so a player who moves during the
    // draw is not followed.
    if (!clickCheck) {
        t = {target.x, target.y};
        clickPoint = t;
        clickCheck = true;
    } else {
        t = clickPoint;
    }
    angle = std::atan2(t.y - posY, t.x - posX) * qf::kRad2Deg;
    bool playerOnLeft = me.x > target.x;
    if (playerOnLeft) {
        // Turns the aim into a bow offset of one unit per 45 degrees, at most 2. For a player on
        // the left, 135 gives (135 - 180) / -45 = 1 and raises the bow by 1. An angle outside both
        // ranges leaves the last offset in place.
        if (angle >= 90 && angle <= 180) {
            angle = (angle - 180) / -45;
            lengthY = qf::clamp(angle, -2, 2);
        } else if (angle >= -180 && angle <= -90) {
            angle = (angle + 180) / -45;
            lengthY = qf::clamp(angle, -2, 2);
        }
        // The draw grows by one for every three units of gap: 1.5 gives 0.5, and from 2.1 on it
        // stays at 0.7.
        if (posX >= t.x) lengthX = qf::clamp((posX - t.x) / 3, 0, 0.7f);
    } else {
        if (angle >= -90 && angle <= 90) {
            // On the right 45 degrees gives -1, which is subtracted from `bowY` below, so the bow
            // rises by 1 just as on the left.
            angle = angle / -45;
            lengthY = qf::clamp(angle, -2, 2);
        }
        if (posX <= t.x) lengthX = qf::clamp((t.x - posX) / 3, 0, 0.7f);
    }
    // A unit vector from the end point to the start point; drawBowString() subtracts it, which
    // pulls the hand towards `handEnd`.
    if (handStart && handEnd) handPos = qf::normalize(handStart->position() - handEnd->position());
    stringPullout = stringReset;
    stringPullout.x += lengthX;
    if (bowRotate) {
        qf::Vec3 b = bowRotate->position();
        stringPulloutY = {b.x, playerOnLeft ? bowY + lengthY : bowY - lengthY, b.z};
    }
}

void enemyScript::drawBowString() {
    setLine(stringPullout);
    // The string reaches a draw of 0.7, the hand stops at 0.6.
    if (rightHand && handStart)
        rightHand->setPosition(handStart->position() - handPos * qf::clamp(lengthX, 0, 0.6f));
    if (bowRotate) bowRotate->setPosition(stringPulloutY);
}

void enemyScript::createArrow() {
    // Needs a target point from prepare() and makes at most one arrow until release() clears
    // `setArrow`.
    if (!clickCheck || setArrow) return;
    setArrow = true;
    if (!arrow || !handStart) return;
    qf::Object& copy = engine().instantiate(*arrow, handStart->position(), ang);
    if (auto* a = copy.getComponent<enemyArrow>()) {
        // Both points must be bound before the arrow's setArrow() runs, as its placing does
        // nothing without them.
        a->startPosition = rightHand;
        a->endPosition = pullover;
        a->aaa = true;
    }
    arr = &copy;
}

}  // namespace game
