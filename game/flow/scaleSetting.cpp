/*
 * Steps the stored UI scale through a fixed list and shows it as a percentage.
 */
#include "game/flow/scaleSetting.h"

#include "platform/Registry.h"

#include <cmath>

#include "game/flow/hudScale.h"
#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(scaleSetting)

namespace {
constexpr float kSteps[] = {hudScale::kMin, 1.0f, hudScale::kMax};
}

void scaleSetting::reflect(qf::TypeBuilder<scaleSetting>& t) {
    QF_FIELDS(t, label, title);
    QF_OP(t, next);
}

void scaleSetting::start() {
    show();
}

void scaleSetting::next() {
    if (!engine().hasPrefs()) return;
    float now = hudScale::stored(engine());
    // The smallest step stays the answer when no larger one is found, which wraps 1.2 round to
    // 0.8.
    float to = kSteps[0];
    // The steps must ascend, as the first larger one wins. The 0.01 margin keeps float error from
    // choosing the current step again.
    for (float s : kSteps)
        if (s > now + 0.01f) {
            to = s;
            break;
        }
    engine().prefs().setFloat(hudScale::kPref, to);
    show();
}

void scaleSetting::show() {
    qf::Text* t = label.get();
    if (!t) return;
    int percent = int(std::lround(hudScale::stored(engine()) * 100));
    t->setText((title.empty() ? "" : title + ": ") + std::to_string(percent) + "%");
}

}  // namespace game
