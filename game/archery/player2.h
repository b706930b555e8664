// One of two archers sharing the screen: the bow of the standing archer, aimed by the first finger on its
// own half (left of 960 pixels, or right of it) and following its archer as it moves.
#pragma once
#include "game/archery/bowsriptStatic.h"

namespace game {

class player2 : public bowsriptStatic {
public:
    static constexpr float kMiddle = 960;
    bool left = true;  // owns the left half of the screen and faces right

    void start() override;
    // Whether a touch at raw x belongs to this archer's half; the middle line belongs to neither.
    bool onMyHalf(float rawX) const { return left ? rawX < kMiddle : rawX > kMiddle; }

    static void reflect(qf::TypeBuilder<player2>& t);

private:
    void selectFinger() override;
    bool aimsFrom(qf::Vec2 raw) const override { return onMyHalf(raw.x); }
    bool faceleft() const override { return !left; }
    bool followsArcher() const override { return true; }
};

}  // namespace game
