// Pad and keyboard navigation: focus groups, the focused control, moving, confirming and going back.
#include <algorithm>
#include <cmath>

#include "engine/sdl/UiSystem.h"
#include "platform/Engine.h"
#include "platform/Input.h"

namespace qf {

QF_REGISTER(FocusGroup)

void FocusGroup::reflect(TypeBuilder<FocusGroup>& t) {
    QF_FIELDS(t, first, back);
}

void FocusGroup::onEnable() {
    if (engine().hasUi()) engine().ui().focusGroupChanged(*this, true);
}

void FocusGroup::onDisable() {
    if (engine().hasUi()) engine().ui().focusGroupChanged(*this, false);
}

namespace {

bool anyPressed(const Input& in, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (in.keyPressed(n)) return true;
    return false;
}

Vec2 centre(const UiSystem& ui, const Object& o) {
    Vec2 min, max;
    if (!ui.screenRect(o, min, max)) return {};
    return (min + max) * 0.5f;
}

}  // namespace

void UiSystem::focusGroupChanged(FocusGroup& group, bool open) {
    std::erase_if(groups_, [&](const Ref<FocusGroup>& g) { return !g.get() || g.get() == &group; });
    if (open) groups_.push_back(Ref<FocusGroup>(group));
    focus_ = {};  // the new leader starts at its first control
    changedFrame_ = engine_.time().frameCount;
}

FocusGroup* UiSystem::topGroup() const {
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
        if (FocusGroup* g = it->get(); g && g->isActiveAndEnabled() && !g->object().isRemoved()) return g;
    return nullptr;
}

bool UiSystem::inputReaches(const Object& o) const {
    FocusGroup* g = topGroup();
    if (!g) return true;
    for (const Object* p = &o; p; p = p->parent())
        if (p == &g->object()) return true;
    return false;
}

std::vector<Object*> UiSystem::focusable(FocusGroup& g) const {
    std::vector<Object*> out;
    std::vector<Object*> stack{&g.object()};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        Button* b = o->getComponent<Button>();
        Slider* s = o->getComponent<Slider>();
        Vec2 min, max;
        if (((b && b->enabled() && b->interactable) || (s && s->enabled() && s->interactable)) &&
            screenRect(*o, min, max))
            out.push_back(o);
        for (size_t i = o->childCount(); i-- > 0;) stack.push_back(o->child(i));
    }
    return out;
}

void UiSystem::handleFocus() {
    FocusGroup* g = topGroup();
    if (!g || !engine_.hasInput()) {
        focus_ = {};
        return;
    }
    Input& in = engine_.input();
    for (int i = 0; i < in.touchCount(); ++i)
        if (in.getTouch(i).phase == TouchPhase::Began && in.getTouch(i).fingerId != in.padAimFinger())
            ringShown_ = false;  // a finger is playing: no ring

    std::vector<Object*> controls = focusable(*g);
    if (controls.empty()) {
        focus_ = {};
        return;
    }
    Object* current = focus_.get();
    if (!current || std::find(controls.begin(), controls.end(), current) == controls.end()) {
        current = nullptr;
        if (Object* f = g->first.get(); f && std::find(controls.begin(), controls.end(), f) != controls.end())
            current = f;
        if (!current) {
            // The topmost control, then the leftmost.
            current = *std::min_element(controls.begin(), controls.end(), [&](Object* a, Object* b) {
                Vec2 pa = centre(*this, *a), pb = centre(*this, *b);
                return std::abs(pa.y - pb.y) > 1 ? pa.y > pb.y : pa.x < pb.x;
            });
        }
        focus_ = Ref<Object>(*current);
    }

    // A flick of the left stick counts as one step, like a D-pad press.
    Vec2 stick = in.stick();
    auto flick = [&](float now, float before, float sign) {
        return now * sign > 0.5f && before * sign <= 0.5f;
    };
    Vec2 dir;
    if (anyPressed(in, {"up", "gamepad dpup"}) || flick(stick.y, lastStick_.y, 1)) dir = {0, 1};
    if (anyPressed(in, {"down", "gamepad dpdown"}) || flick(stick.y, lastStick_.y, -1)) dir = {0, -1};
    if (anyPressed(in, {"left", "gamepad dpleft"}) || flick(stick.x, lastStick_.x, -1)) dir = {-1, 0};
    if (anyPressed(in, {"right", "gamepad dpright"}) || flick(stick.x, lastStick_.x, 1)) dir = {1, 0};
    lastStick_ = stick;
    // The key that opened or closed a panel in this frame is not also a step inside the next one.
    if (changedFrame_ == engine_.time().frameCount) return;
    bool confirm = anyPressed(in, {"return", "keypad enter", "gamepad a"});
    bool back = anyPressed(in, {"escape", "backspace", "gamepad b"});
    if (dir != Vec2{} || confirm || back) ringShown_ = true;

    if (dir != Vec2{}) {
        Slider* s = current->getComponent<Slider>();
        if (s && dir.y == 0) {
            float step = s->wholeNumbers ? 1.f : (s->maxValue - s->minValue) / 10.f;
            s->setValue(s->value + dir.x * step);
        } else {
            Vec2 from = centre(*this, *current);
            Object* best = nullptr;
            float bestScore = 0;
            for (Object* o : controls) {
                if (o == current) continue;
                Vec2 d = centre(*this, *o) - from;
                float along = d.x * dir.x + d.y * dir.y;
                if (along < 8) continue;
                float across = std::abs(d.x * dir.y - d.y * dir.x);
                float score = along + 2 * across;
                if (!best || score < bestScore) best = o, bestScore = score;
            }
            if (best) focus_ = Ref<Object>(*best);
        }
    }
    if (confirm) {
        if (Button* b = focus_.get() ? focus_.get()->getComponent<Button>() : nullptr) b->press();
    } else if (back) {
        if (Button* b = g->back.get(); b && b->isActiveAndEnabled()) b->press();
    }
}

}  // namespace qf
