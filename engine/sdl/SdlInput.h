// The window's input: fingers (the mouse's left button is one of them), keyboard and gamepads, on top of
// the input-file lines. With --record, every device event is written as an input line.
#pragma once
#include <SDL.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>

#include "engine/headless/ScriptInput.h"

namespace qf {

class EventPump;

class SdlInput : public ScriptInput {
public:
    // Listens to `pump` (may be null: tests feed handleEvent themselves).
    SdlInput(EngineCore& engine, EventPump* pump);
    ~SdlInput() override;

    void beginFrame(EngineCore& e) override;
    void handleEvent(const SDL_Event& ev);

    // A finger position as SDL gives it (0..1 across the window) to layout pixels, origin bottom-left;
    // points on the black bars land on the nearest edge of the layout.
    static Vec2 fingerToLayout(float nx, float ny, int windowW, int windowH);
    // Deflections below this are no deflection.
    static constexpr float kStickDeadZone = 0.15f;

protected:
    void focusLost() const override;

private:
    void finger(const SDL_TouchFingerEvent& f, Uint32 type);
    void wheel(const SDL_MouseWheelEvent& w);
    void key(const std::string& name, bool down);
    void axis(int which, Sint16 value);
    // The devices' pad changed: record it as a "pad" line and play it through the same path a replay takes.
    void padChanged();
    // While a video advert is on screen the game gets nothing from the devices: the fingers and keys
    // held when it appears are let go, and later events are dropped until it is gone.
    bool heldForAdvert();
    void record(nlohmann::json line) const;
    void recordTouch(const char* phase, int id, Vec2 p) const;
    static std::string keyName(SDL_Keycode key);

    bool controllers_ = false;
    bool advertHold_ = false;
    std::set<std::string> deviceKeys_;  // keys the devices hold down, not the input file
    std::map<std::pair<int64_t, int64_t>, int64_t> sources_;  // (device, finger) -> tracker source
    int64_t nextSource_ = int64_t(1) << 40;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    PadState device_;  // every pad together, axes in hundredths so that a replay reads the same values
};

}  // namespace qf
