/*
 * Runs the showcase bow's draw from the touch list. `update` looks for a finger whose began point
 * passes `counts`, remembers its id, and from then on follows that finger until it ends, vanishes
 * or proves to have begun on a button. The began point is kept in `position0` between frames,
 * because `touchId` fills it in only during the Began phase.
 */
#include "game/archery/showScirpt.h"

#include "game/archery/bowFields.h"

#include <cmath>

#include "game/archery/moveShow.h"
#include "game/archery/touchId.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(showScirpt)

void showScirpt::reflect(qf::TypeBuilder<showScirpt>& t) {
    reflectShared(t);
    QF_FIELDS(t, main, movement, aa, trackedFinger, screenpos0, position0);
}

bool showScirpt::faceleft() const {
    // Without a walker to ask, the bow faces left.
    return movement ? movement->faceleft : true;
}

int showScirpt::trackedIndex() const {
    qf::Input& in = engine().input();
    for (int i = 0, n = in.touchCount(); i < n; ++i)
        if (in.getTouch(i).fingerId == trackedFinger) return i;
    return -1;
}

void showScirpt::update() {
    measureHand();
    if (!engine().hasInput() || engine().input().touchCount() == 0) return;
    qf::Input& in = engine().input();
    // The tracked finger is handled once a frame; otherwise the first counting finger starts tracking.
    for (int i = 0, n = in.touchCount(); i < n; ++i) {
        int k = i;
        if (check) {
            k = trackedIndex();
            if (k < 0) {  // the finger went without an end: the draw ends with it
                release();
                return;
            }
        }
        touchId t(engine(), k);
        touch = t.touch;
        if (touch.phase == qf::TouchPhase::Began) {
            screenpos0 = t.screenpos0;
            position0 = t.position0;
        }
        if (touch.phase != qf::TouchPhase::Began && qf::touchBeganOnButton(engine(), touch.fingerId)) {
            // A press on a button never draws, nor keeps the bow tracking it.
            if (check && k == trackedIndex()) {
                check = false;
                trackedFinger = -1;
            }
            continue;
        }
        bool counting = counts(position0);
        if (counting) {
            if (!check) {
                // `aa` is only the list index at the start of the draw and can go stale; the
                // finger's id is what later frames search by.
                aa = k;
                trackedFinger = touch.fingerId;
            }
            check = true;
            if (touch.phase == qf::TouchPhase::Ended) {
                release();
            } else if (touch.phase != qf::TouchPhase::Began) {
                prepare(touch);
                drawBowString();
                createArrow(touch);
            }
        }
        // While tracking, `k` is the same entry whatever `i` is, so another pass would handle the
        // same finger twice in one frame.
        if (check || counting) return;
    }
}

void showScirpt::onNocked(qf::Object& a) {
    if (main) a.setParent(main.get());
}

void showScirpt::onRelease() {
    if (arr) engine().destroy(*arr, kArrowLife);
    // The zero point fails `counts`, so a finger that is already down cannot start the next draw
    // with the old point; a new Began is needed first.
    position0 = {};
    trackedFinger = -1;
}

}  // namespace game
