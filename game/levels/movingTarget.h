// A practice target that glides to and fro between two points and scores each arrow that strikes it: more
// near its centre (the bullseye). It needs a collider of its own and no body: the arrow's swept body finds it
// wherever it has moved.
//
// Scene sets: `pointA`, `pointB` (markers outside the target), `speed` (units per second), `phase` (0..1,
// where on its run it starts), `points`, `bullseyePoints`, `bullseyeRadius`, `range` (looked up when unset).
#pragma once
#include "platform/Component.h"
#include "platform/Math.h"

namespace game {

class targetRange;

class movingTarget : public qf::Component {
public:
    qf::Ref<qf::Object> pointA, pointB;
    float speed = 2;
    float phase = 0;
    int points = 5;
    int bullseyePoints = 10;
    float bullseyeRadius = 0.2f;
    qf::Ref<game::targetRange> range;

    // What an arrow that strikes at `point` flying along `heading` scores: by how near its line passes the
    // centre (a strike always lands on the rim of the collider, so the distance of the point itself says
    // nothing). With no heading, by the point's distance.
    int scoreAt(qf::Vec2 point, qf::Vec2 heading) const;

    void start() override;
    void fixedUpdate() override;
    void onCollisionEnter(const qf::Contact& c) override;

    static void reflect(qf::TypeBuilder<movingTarget>& t);

private:
    void place();
    qf::Ref<qf::Object> lastArrow;  // an arrow scores once, however many steps it touches
};

}  // namespace game
