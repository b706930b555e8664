#include "platform/UI.h"

#include <cmath>

#include "engine/core/EngineCore.h"
#include "platform/Codecs.h"
#include "platform/Registry.h"

namespace qf {

QF_REGISTER(Slider)

void Slider::reflect(TypeBuilder<Slider>& t) {
    QF_FIELDS(t, minValue, maxValue, value, wholeNumbers, interactable, fillRect, handleRect, onValueChanged);
    QF_OP(t, setValue);
    QF_OP(t, setMaxValue);
    QF_OP(t, setMinValue);
    QF_OP(t, setNormalizedValue);
}

float Slider::clampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (wholeNumbers) v = std::round(v);
    return clamp(v, lo, hi);
}

void Slider::setValueWithoutNotify(float v) {
    value = clampValue(v);
}

void Slider::setValue(float v) {
    float next = clampValue(v);
    if (next == value) return;
    value = next;
    std::string who = "Slider on " + engine().pathOf(object());
    Json arg = floatToJson(value);
    std::vector<UiBinding> bindings = onValueChanged;
    EngineCore& e = core(engine());
    for (const UiBinding& b : bindings) b.invoke(e, who, &arg);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return clamp((value - minValue) / (maxValue - minValue), 0, 1);
}

std::vector<std::string> Slider::bindingProblems() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < onValueChanged.size(); ++i)
        if (std::string p = onValueChanged[i].problem(true); !p.empty())
            out.push_back("Slider on " + engine().pathOf(object()) + ": onValueChanged " + std::to_string(i) +
                          ": " + p);
    return out;
}

}  // namespace qf
