/*
 * Applies the stored scale once on waking. Each listed control is moved and resized about its
 * nearest corner, and a joystick's centre, area and radius follow by the same factor.
 */
#include "game/flow/hudScale.h"

#include "platform/Registry.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Joystick.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(hudScale)

void hudScale::reflect(qf::TypeBuilder<hudScale>& t) {
    QF_FIELDS(t, controls);
}

float hudScale::stored(qf::Engine& e) {
    if (!e.hasPrefs()) return 1;
    float s = e.prefs().getFloat(kPref, 1);
    // Needed before the clamp, which would let a NaN through.
    if (!std::isfinite(s)) return 1;
    return std::clamp(s, kMin, kMax);
}

qf::Vec2 hudScale::aboutCorner(qf::Vec2 p, float scale) {
    qf::Vec2 corner{p.x < qf::kLayoutWidth / 2 ? 0 : qf::kLayoutWidth,
                    p.y < qf::kLayoutHeight / 2 ? 0 : qf::kLayoutHeight};
    // At scale 1.2 a point 100 from the left edge moves to 120, and one 100 from the right edge
    // ends 120 from it.
    return corner + (p - corner) * scale;
}

void hudScale::awake() {
    float s = stored(engine());
    if (s == 1) return;
    for (const qf::Ref<qf::Object>& ref : controls) {
        qf::Object* o = ref.get();
        if (!o) continue;
        // Positions are taken relative to the canvas's bottom-left corner (the anchor point added).
        qf::Vec2 anchor{};
        if (auto* rt = o->getComponent<qf::RectTransform>())
            anchor = {rt->anchor.x * qf::kLayoutWidth, rt->anchor.y * qf::kLayoutHeight};
        qf::Vec3 lp = o->localPosition();
        qf::Vec2 at = aboutCorner(qf::Vec2{lp.x, lp.y} + anchor, s) - anchor;
        o->setLocalPosition({at.x, at.y, lp.z});
        qf::Vec3 ls = o->localScale();
        o->setLocalScale({ls.x * s, ls.y * s, ls.z});
        if (auto* j = o->getComponent<qf::Joystick>()) {
            j->center = aboutCorner(j->center, s);
            qf::Vec2 a = aboutCorner(j->areaMin, s), b = aboutCorner(j->areaMax, s);
            // Each end scales about its own nearest corner, so ends on either side of the middle
            // can swap: at 1.2, 0.49 of the width goes to 0.588 and 0.51 to 0.412. Min and max
            // restore the order.
            j->areaMin = {std::min(a.x, b.x), std::min(a.y, b.y)};
            j->areaMax = {std::max(a.x, b.x), std::max(a.y, b.y)};
            j->radius *= s;
        }
    }
}

}  // namespace game
