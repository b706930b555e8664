// The test advert in a window: a full-screen placeholder video with a countdown and a skip button, drawn
// over everything through the renderer's overlay hook; while it shows, a click or tap on the button (or
// Escape / the phone's back key) skips it.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

#include "engine/core/EngineSystem.h"

namespace qf {

class EngineCore;
class AdvertSystem;

class AdvertOverlay : public EngineSystem {
public:
    // The skip button in layout pixels, origin top-left.
    static constexpr SDL_Rect kSkipButton{1560, 60, 300, 110};

    // Hooks into the engine's event pump and renderer (whichever of them it has).
    AdvertOverlay(EngineCore& engine, AdvertSystem& adverts);
    ~AdvertOverlay() override;
    // Draws the advert when one shows; `r` renders into the 1920 x 1080 target.
    void draw(SDL_Renderer* r);
    void handle(const SDL_Event& ev);
    bool wired() const { return wired_; }

private:
    void text(SDL_Renderer* r, const std::string& s, int size, int centreX, int centreY, SDL_Color c);

    EngineCore& engine_;
    AdvertSystem& adverts_;
    TTF_Font* font_ = nullptr;
    bool ttf_ = false;
    bool wired_ = false;
};

}  // namespace qf
