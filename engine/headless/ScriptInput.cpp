#include "engine/headless/ScriptInput.h"

#include <stdexcept>

#include "engine/core/InputScript.h"
#include "platform/Engine.h"

namespace qf {

ScriptInput::ScriptInput(Engine& engine) : engine_(engine) {
    engine_.setInput(this);
}

ScriptInput::~ScriptInput() {
    if (engine_.hasInput() && &engine_.input() == this) engine_.setInput(nullptr);
}

void ScriptInput::sync() const {
    int64_t frame = engine_.time().frameCount;
    if (frame != frame_) {
        frame_ = frame;
        touches_.beginFrame();
        keys_.beginFrame();
    }
    // Losing focus lifts every finger and key: the player is elsewhere.
    bool focused = engine_.focused();
    if (focused_ && !focused) {
        focused_ = false;
        focusLost();
    }
    focused_ = focused;
}

void ScriptInput::focusLost() const {
    touches_.cancelAll();
    keys_.releaseAll();
}

void ScriptInput::beginFrame(Engine&) {
    sync();
}

bool ScriptInput::scriptEvent(Engine&, const ScriptEvent& ev) {
    if (ev.kind != "touch" && ev.kind != "key" && ev.kind != "joystick") return false;
    sync();
    const auto& d = ev.data;
    if (ev.kind == "joystick") {
        scriptStick_ = {d[0].get<float>(), d[1].get<float>()};
        return true;
    }
    if (ev.kind == "key") {
        keys_.set(d["name"].get<std::string>(), d["down"].get<bool>());
        return true;
    }
    int id = d["id"].get<int>();
    Vec2 p{d["x"].get<float>(), d["y"].get<float>()};
    std::string phase = d["phase"].get<std::string>();
    std::string who = "touch " + std::to_string(id) + ": ";
    if (phase == "began") {
        if (!touches_.down(id, id, p)) throw std::runtime_error(who + "began while it is already down");
    } else if (phase == "moved" || phase == "stationary") {
        if (!touches_.move(id, p, phase == "moved"))
            throw std::runtime_error(who + phase + " but it is not down (no \"began\" line before)");
    } else if (phase == "ended") {
        if (!touches_.up(id, p))
            throw std::runtime_error(who + "ended but it is not down (no \"began\" line before)");
    } else {
        touches_.move(id, p);
        if (!touches_.cancel(id))
            throw std::runtime_error(who + "cancelled but it is not down (no \"began\" line before)");
    }
    return true;
}

int ScriptInput::touchCount() const {
    sync();
    return touches_.count();
}

Touch ScriptInput::getTouch(int index) const {
    sync();
    if (index < 0 || index >= touches_.count())
        throw EngineError("touch " + std::to_string(index) + " asked for, but " +
                          std::to_string(touches_.count()) + " touches are down");
    return touches_.at(index);
}

bool ScriptInput::keyHeld(const std::string& name) const {
    sync();
    return keys_.held(name);
}

bool ScriptInput::keyPressed(const std::string& name) const {
    sync();
    return keys_.pressed(name);
}

bool ScriptInput::keyReleased(const std::string& name) const {
    sync();
    return keys_.released(name);
}

bool ScriptInput::takeKeyPress(const std::string& name) {
    sync();
    return keys_.take(name);
}

Vec2 ScriptInput::stick() const {
    sync();
    Vec2 d = deviceStick();
    return d.x != 0 || d.y != 0 ? d : scriptStick_;
}

void ScriptInput::injectTap(Vec2 layoutPixel) {
    sync();
    int64_t source = kTapSources + nextTap_++;
    touches_.down(source, touches_.freeFingerId(), layoutPixel);
    touches_.up(source, layoutPixel);
}

}  // namespace qf
