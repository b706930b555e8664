// The menu's showcase bow: any finger that did not begin in the bottom-left corner draws it at once,
// and lifting that finger looses an arrow that goes 3 seconds later.
#pragma once
#include "game/archery/bowBase.h"

namespace game {

class moveShow;

class showScirpt : public bowBase {
public:
    static constexpr float kArrowLife = 3;

    qf::Ref<qf::Object> main;  // the parent for its arrows
    qf::Ref<game::moveShow> movement;

    void update() override;

    // Whether a touch whose began point, in camera pixel coordinates, is `position0` may draw: everything
    // but the bottom-left corner.
    static bool counts(qf::Vec2 position0) { return position0.x > 900000 || position0.y > 470000; }

    static void reflect(qf::TypeBuilder<showScirpt>& t);

private:
    friend struct variantProbe;
    // The list index of the tracked finger this frame, found by its id (a lower finger lifting shifts the
    // list), or -1 when it is gone.
    int trackedIndex() const;

    bool faceleft() const override;
    float drawLength(float dx, float) const override { return qf::clamp(std::abs(dx) / 3, 0, 0.7f); }
    bool latches(const qf::Touch& aim) const override {
        return aim.phase != qf::TouchPhase::Began && aim.phase != qf::TouchPhase::Ended;
    }
    float launchShortening() const override { return 0.5f; }
    bool drawsOnlyLatched() const override { return false; }
    void onNocked(qf::Object& a) override;
    void onRelease() override;

    int aa = 0;
    int trackedFinger = -1;
    qf::Vec2 screenpos0, position0;
};

}  // namespace game
