#include "game/player/heathbar.h"

#include <charconv>
#include <cmath>
#include <string>

#include "platform/UI.h"

namespace game {

QF_REGISTER(heathbar)

namespace {

// 100 shows as 100, 37.5 as 37.5.
std::string shortestText(float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace

void heathbar::reflect(qf::TypeBuilder<heathbar>& t) {
    t.field("slider", &heathbar::slider)
        .field("text", &heathbar::text)
        .op("setMaxHealth", &heathbar::setMaxHealth)
        .op("setHealth", &heathbar::setHealth);
}

void heathbar::setMaxHealth(float h) {
    if (slider) {
        slider->setMaxValue(h);
        slider->setValue(h);
    }
    if (text) text->setText(shortestText(h));
}

void heathbar::setHealth(float h) {
    if (slider) slider->setValue(h);
    if (text) {
        double whole = std::trunc(double(h));
        text->setText(std::isfinite(whole) ? std::to_string(static_cast<long long>(whole)) : shortestText(h));
    }
}

}  // namespace game
