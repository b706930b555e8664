/*
 * Turns SDL events into touches, keys, wheel turns and pad states for the engine, and writes them
 * as input lines when a Recorder is installed. handleEvent() first asks heldForAdvert() whether an
 * advert blocks input, then passes the event to the method for its kind. Touches and keys go into
 * trackers inherited from ScriptInput, while gamepad events gather in device_ and reach the game
 * through padChanged(). What the devices hold is kept apart from what the game was told, so the
 * two can be brought back together once an advert is gone.
 */
#include "engine/sdl/SdlInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/EngineCore.h"
#include "engine/core/InputScript.h"
#include "engine/sdl/EventPump.h"
#include "engine/sdl/Letterbox.h"
#include "engine/sdl/WindowKeys.h"
#include "platform/Adverts.h"
#include "platform/Registry.h"

namespace qf {

SdlInput::SdlInput(EngineCore& engine, EventPump* pump) : ScriptInput(engine) {
    // One path for the mouse: its left button comes as a finger, and fingers never come as a mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Remembered because SDL counts subsystem starts: the destructor may quit it only if this
    // start succeeded.
    controllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (pump) pump->addListener([this](EngineCore&, const SDL_Event& ev) { handleEvent(ev); });
}

SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Vec2 SdlInput::fingerToLayout(float nx, float ny, int windowW, int windowH) {
    Vec2 p = windowToLayout({nx * float(windowW), ny * float(windowH)}, windowW, windowH);
    return {clamp(p.x, 0, kLayoutWidth), clamp(p.y, 0, kLayoutHeight)};
}

std::string SdlInput::keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    // SDL's "Left Shift" becomes "left shift". The cast matters: tolower() is undefined for
    // negative values, which the bytes of a non-ASCII key name can be where char is signed.
    for (char& c : name) c = char(std::tolower((unsigned char)c));
    return name;
}

void SdlInput::record(nlohmann::json line) const {
    if (auto* rec = engine_.system<Recorder>()) rec->record(engine_, std::move(line));
}

void SdlInput::recordTouch(const char* phase, int id, Vec2 p) const {
    record({{"touch", {{"id", id}, {"phase", phase}, {"x", floatToJson(p.x)}, {"y", floatToJson(p.y)}}}});
}

void SdlInput::beginFrame(EngineCore& e) {
    ScriptInput::beginFrame(e);
    // Checked each frame as well as on events, so an advert that comes or goes while the devices
    // are quiet is still noticed.
    heldForAdvert();
}

bool SdlInput::heldForAdvert() {
    bool showing = engine_.hasAdverts() && engine_.adverts().isShowing();
    if (showing && !advertHold_) {
        for (auto& [device, source] : sources_) {
            // A touch that has already ended gets no second closing line. For the others, the
            // finger and position are read before cancel() ends the touch.
            if (!touches_.isDown(source)) continue;
            recordTouch("cancelled", touches_.fingerIdOf(source), touches_.positionOf(source));
            touches_.cancel(source);
        }
        sources_.clear();  // their later motion and lifting are not ours
        // Loops over a copy, because key() erases from deviceKeys_ and would invalidate the
        // iterator.
        for (const std::string& k : std::set<std::string>(deviceKeys_)) key(k, false);
        // The empty pad is applied directly and device_ stays as it is, so the real state can be
        // restored afterwards.
        if (!(pad() == PadState{})) {
            record({{"pad", PadState{}.toJson()}});
            applyPad(PadState{});
        }
    }
    bool was = advertHold_;
    // Must be set before padChanged(), which does nothing while the flag is true.
    advertHold_ = showing;
    if (was && !showing) padChanged();  // the pad as it is now, kept while the advert showed
    return showing;
}

void SdlInput::handleEvent(const SDL_Event& ev) {
    sync();
    bool held = heldForAdvert();
    switch (ev.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (!held) finger(ev.tfinger, ev.type);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (held || ev.key.repeat || isWindowShortcut(ev)) break;
            key(keyName(ev.key.keysym.sym), ev.type == SDL_KEYDOWN);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, "which" is a device index; for a removed one it is an instance
            // id. The map is keyed by instance id so that removal finds the pad.
            if (SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(ev.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
                // device_ merges the pads without noting whose button is whose, so losing one
                // clears the whole state.
                device_ = {};
                padChanged();
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // SDL gives null for a button it has no name for; such a button is ignored.
            if (const char* b =
                    SDL_GameControllerGetStringForButton(SDL_GameControllerButton(ev.cbutton.button))) {
                if (ev.type == SDL_CONTROLLERBUTTONDOWN)
                    device_.buttons.insert(b);
                else
                    device_.buttons.erase(b);
                padChanged();
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Not held back during an advert, nor are the buttons above: device_ must follow the
            // pad so that its state is right when the advert ends. padChanged() keeps it from the
            // game meanwhile.
            axis(ev.caxis.axis, ev.caxis.value);
            break;
        case SDL_MOUSEWHEEL:
            if (!held) wheel(ev.wheel);
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) sync();  // the pump has told the engine
            break;
        default:
            break;
    }
}

void SdlInput::wheel(const SDL_MouseWheelEvent& w) {
    SDL_Window* win = SDL_GetWindowFromID(w.windowID);
    if (!win) win = SDL_GetMouseFocus();
    int ww = 0, wh = 0;
    if (win) SDL_GetWindowSize(win, &ww, &wh);
    // Also covers the case of no window at all, and keeps the divisions below from dividing by
    // zero.
    if (ww <= 0 || wh <= 0) return;
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    Vec2 at = fingerToLayout(float(mx) / float(ww), float(my) / float(wh), ww, wh);
    // With flipped ("natural") scrolling SDL reports the opposite sign; this turns it back, so y =
    // -1 flipped becomes 1.
    float flip = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    Vec2 notches{float(w.x) * flip, float(w.y) * flip};
    if (notches == Vec2{}) return;
    record({{"wheel",
             {{"dx", floatToJson(notches.x)},
              {"dy", floatToJson(notches.y)},
              {"x", floatToJson(at.x)},
              {"y", floatToJson(at.y)}}}});
    addWheel(notches, at);
}

void SdlInput::finger(const SDL_TouchFingerEvent& f, Uint32 type) {
    SDL_Window* w = SDL_GetWindowFromID(f.windowID);
    if (!w) w = SDL_GetMouseFocus();
    if (!w) w = SDL_GetKeyboardFocus();
    int ww = 0, wh = 0;
    if (w) SDL_GetWindowSize(w, &ww, &wh);
    if (ww <= 0 || wh <= 0) return;
    Vec2 p = fingerToLayout(f.x, f.y, ww, wh);
    // A finger id is only unique within its touch device, so both ids make the key.
    auto key = std::make_pair(int64_t(f.touchId), int64_t(f.fingerId));
    if (type == SDL_FINGERDOWN) {
        int64_t source = nextSource_++;
        int id = touches_.freeFingerId();
        // A refused touch gets no entry in sources_, so its later motion and lifting are ignored
        // below.
        if (!touches_.down(source, id, p)) return;
        sources_[key] = source;
        recordTouch("began", id, p);
        return;
    }
    auto it = sources_.find(key);
    if (it == sources_.end()) return;  // went down before this run saw it
    int64_t source = it->second;
    int id = touches_.fingerIdOf(source);
    if (type == SDL_FINGERMOTION) {
        // Positions are clamped to the layout, so a finger sliding about on a black bar can stay
        // at one point and adds no lines.
        if (p == touches_.positionOf(source)) return;
        if (touches_.move(source, p)) recordTouch("moved", id, p);
    } else {
        if (touches_.up(source, p)) recordTouch("ended", id, p);
        sources_.erase(it);
    }
}

// deviceKeys_ is updated before the early returns: it follows the device even when the tracked key
// does not change. A key can be both held and released in keys_; that counts as up, so a new press
// goes through and a second release does not.
void SdlInput::key(const std::string& name, bool down) {
    if (down)
        deviceKeys_.insert(name);
    else
        deviceKeys_.erase(name);
    if (down && keys_.held(name) && !keys_.released(name)) return;  // already down
    if (!down && (!keys_.held(name) || keys_.released(name))) return;
    keys_.set(name, down);
    record({{"key", {{"name", name}, {"down", down}}}});
}

void SdlInput::axis(int which, Sint16 value) {
    static const int kAxes[] = {SDL_CONTROLLER_AXIS_LEFTX,       SDL_CONTROLLER_AXIS_LEFTY,
                                SDL_CONTROLLER_AXIS_RIGHTX,      SDL_CONTROLLER_AXIS_RIGHTY,
                                SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
    // The index into kAxes is also the PadState axis number, so the table must keep PadState's
    // order, with the triggers last.
    for (int a = 0; a < PadState::AxisCount; ++a) {
        if (kAxes[a] != which) continue;
        // SDL's range is -32768..32767, so full left gives slightly less than -1 and is clamped.
        // Triggers run from 0 to 1.
        float v = clamp(float(value) / 32767.0f, a >= PadState::LeftTrigger ? 0.f : -1.f, 1.f);
        // 16384 gives 0.500015 and is stored as 0.5. Jitter below a hundredth often leaves the
        // value unchanged, and padChanged() then records nothing.
        device_.axes[size_t(a)] = std::round(v * 100) / 100;
        padChanged();
        return;
    }
}

void SdlInput::padChanged() {
    if (advertHold_ || device_ == pad()) return;
    record({{"pad", device_.toJson()}});
    applyPad(device_);
}

void SdlInput::focusLost() const {
    // The closing lines are written before the base class handles the loss, while the touches and
    // keys can still be read.
    for (int64_t source : touches_.liveSources())
        recordTouch("cancelled", touches_.fingerIdOf(source), touches_.positionOf(source));
    for (const std::string& k : keys_.heldKeys())
        if (!keys_.released(k)) record({{"key", {{"name", k}, {"down", false}}}});
    ScriptInput::focusLost();
}

}  // namespace qf
