// What every bow shares: the rig (string line, drawing hand, bow target, front point, arrow template,
// trajectory dots), the draw from a latched point, the nocked arrow and the release. The bows differ only
// in the hooks below: which finger aims, which side is forward, how long a draw is and how fast it looses.
#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Math.h"

namespace qf {
class LineRenderer;
}  // namespace qf

namespace game {

class bowBase : public qf::Component {
public:
    // Set on the archer's template.
    qf::Ref<qf::Object> player;
    qf::Ref<qf::Object> handStart, handEnd;
    qf::Ref<qf::Object> rightHand;
    qf::Ref<qf::Object> pullover;
    qf::Ref<qf::Object> bowRotate;
    qf::Ref<qf::Object> bowString;
    qf::Ref<qf::Object> arrow;  // the arrow template
    qf::Ref<qf::Object> point;  // one trajectory dot
    int numberOfPoints = 20;
    float spaceBetweenPoints = 0.05f;
    qf::Ref<qf::Object> cam;  // the main camera's object; without one, the engine's main camera
    qf::Vec3 stringReset{0.63f, 0, 2};

    void start() override;

    void resetBow();
    void prepare(const qf::Touch& aim);
    void drawBowString();
    void createArrow(const qf::Touch& aim);
    qf::Vec2 pointPosition(float time) const;

protected:
    bowBase() = default;
    bowBase(const bowBase&) = default;

    // Registers the shared fields under their own names, once for every bow (game/archery/bowFields.h).
    template <class T>
    static void reflectShared(qf::TypeBuilder<T>& t);

    // Hooks.
    virtual bool faceleft() const = 0;
    // The string's pull for a drag of (dx, dy) world units from the latched point.
    virtual float drawLength(float dx, float dy) const {
        return qf::clamp((dx * dx + dy * dy) / 20, 0, 0.7f);
    }
    // Whether this touch latches the draw.
    virtual bool latches(const qf::Touch& aim) const { return aim.phase == qf::TouchPhase::Moved; }
    virtual void onLatch() {}
    // Whether the latched point moves with the archer.
    virtual bool followsArcher() const { return true; }
    // Taken off the hand-to-front distance for the launch and the preview.
    virtual float launchShortening() const { return 0; }
    // The preview's gravity scale (the arrow's own is 2).
    virtual float previewGravityScale() const;
    virtual bool dotsShown() const { return true; }
    virtual bool drawsOnlyLatched() const { return true; }
    virtual void afterPrepare() {}
    // The nocked arrow has just been made.
    virtual void onNocked(qf::Object&) {}
    virtual void onRelease() {}
    // The dots follow the draw on this frame.
    virtual bool dotsFollow() const { return clickCheck; }
    // A finger at this raw screen position may aim (for followFreeFinger).
    virtual bool aimsFrom(qf::Vec2 /*rawPosition*/) const { return true; }

    // Shared steps.
    // The aiming finger's step: while it is down the bow aims, bends and nocks and the dots follow; its lift
    // looses.
    void follow(const qf::Touch& aim);
    // The first free finger that aimsFrom() accepts follows; a finger that went down on a button never
    // draws.
    void followFreeFinger();
    void measureHand();  // ang and length from the drawing hand to the front point
    void release();
    void placePoints();
    void clearPoints();
    qf::Object& newDot();
    void setLine(qf::Vec3 middle);

    std::vector<qf::Vec3> bowStringPosition;
    qf::Ref<qf::LineRenderer> bowStringLine;
    qf::Vec3 stringPullout{0.63f, 0, 2};
    qf::Vec3 stringPulloutY;
    qf::Vec3 handPos;
    float bowY = 0;
    bool clickCheck = false;
    qf::Vec2 clickPoint;
    qf::Vec3 playerPosition;
    float posX = 0, posY = 0;
    float angle = 0;
    float lengthX = 0, lengthY = 0;
    float ang = 0;
    float length = 0;
    bool setArrow = false;
    qf::Ref<qf::Object> arr;
    bool check = false;
    qf::Touch touch;
    std::vector<qf::Ref<qf::Object>> points;
};

}  // namespace game
