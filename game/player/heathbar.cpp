/*
 * Shows hit points on a slider and a text, either of which may be unset; `setMaxHealth` sets the
 * range and fills the bar.
 */
#include "game/player/heathbar.h"

#include "platform/Registry.h"

#include <cmath>
#include <string>

#include "platform/Log.h"
#include "platform/UI.h"

namespace game {

QF_REGISTER(heathbar)

void heathbar::reflect(qf::TypeBuilder<heathbar>& t) {
    QF_FIELDS(t, slider, text);
    QF_OP(t, setMaxHealth);
    QF_OP(t, setHealth);
}

void heathbar::setMaxHealth(float h) {
    if (slider) {
        slider->setMaxValue(h);
        slider->setValue(h);
    }
    if (text) text->setText(qf::floatText(h));
}

void heathbar::setHealth(float h) {
    if (slider) slider->setValue(h);
    if (text) {
        // Drops the fraction, so 37.9 shows as 37. Infinity and NaN have no integer value, so they
        // skip the cast.
        double whole = std::trunc(double(h));
        text->setText(std::isfinite(whole) ? std::to_string(static_cast<long long>(whole))
                                           : qf::floatText(h));
    }
}

}  // namespace game
