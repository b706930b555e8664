/*
 * Keeps a slider's value inside its range and runs the onValueChanged bindings when setValue
 * really changes it. Both setters here go through clampValue; setValueWithoutNotify stores the
 * result silently, which lets UiSystem tidy values without setting off bindings.
 */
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
    // The limits are sorted first, so a reversed range works too: minValue 10 and maxValue 0 still
    // clamp 12 to 10.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (wholeNumbers) v = std::round(v);
    return clamp(v, lo, hi);
}

void Slider::setValueWithoutNotify(float v) {
    value = clampValue(v);
}

namespace {

// Out of line: a bar set every frame mostly keeps its value, and that path then builds none of this.
[[gnu::noinline]] void runValueBindings(Slider& s) {
    std::string who = "Slider on " + s.engine().pathOf(s.object());
    Json arg = floatToJson(s.value);
    // The list is copied, and the path, argument and engine are taken beforehand, so the loop
    // reads nothing from the slider while bindings run and may change it.
    std::vector<UiBinding> bindings = s.onValueChanged;
    EngineCore& e = core(s.engine());
    for (const UiBinding& b : bindings) b.invoke(e, who, &arg);
}

}  // namespace

void Slider::setValue(float v) {
    float next = clampValue(v);
    if (next == value) return;
    value = next;
    runValueBindings(*this);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below. A reversed one needs no special case: from 10 to
    // 0, value 4 gives -6 / -10 = 0.6.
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
