#include "engine/sdl/AdvertOverlay.h"

#include <cmath>

#include "engine/core/AdvertSystem.h"
#include "engine/core/EngineCore.h"
#include "engine/sdl/EventPump.h"
#include "engine/sdl/Letterbox.h"
#include "engine/sdl/Renderer.h"

namespace qf {

AdvertOverlay::AdvertOverlay(EngineCore& engine, AdvertSystem& adverts) : engine_(engine), adverts_(adverts) {
    // Both callbacks capture `this`, so the overlay must be alive whenever the pump or the
    // renderer calls them.
    if (auto* pump = engine.system<EventPump>())
        pump->addListener([this](EngineCore&, const SDL_Event& ev) { handle(ev); });
    if (auto* render = engine.system<RenderSystem>()) {
        render->addOverlay([this](SDL_Renderer* r) { draw(r); });
        wired_ = true;
    } else {
        engine.log().engineWarning("no renderer in this run: adverts show nothing on screen");
    }
    // Remembered so that the destructor calls TTF_Quit() only to match an initialisation that
    // worked.
    ttf_ = TTF_Init() == 0;
    if (ttf_) font_ = TTF_OpenFont(QF_FONT_FILE, 48);
    if (!font_)
        engine.log().engineWarning(std::string("advert screen: cannot open the font ") + QF_FONT_FILE);
}

AdvertOverlay::~AdvertOverlay() {
    // The font has to be closed while SDL_ttf is still initialised.
    if (font_) TTF_CloseFont(font_);
    if (ttf_) TTF_Quit();
}

void AdvertOverlay::handle(const SDL_Event& ev) {
    if (!adverts_.isShowing()) return;
    auto hit = [](Vec2 layout) {
        // Layout y grows upwards and the button's rectangle downwards from the top: with a height
        // of 1080, layout y 965 becomes 115, inside the button's 60 to 170.
        SDL_Point p{int(layout.x), int(kLayoutHeight - layout.y)};
        return SDL_PointInRect(&p, &kSkipButton) == SDL_TRUE;
    };
    auto windowSize = [](Uint32 id, int& w, int& h) {
        // The window may be gone by the time its event is handled; such an event is ignored.
        SDL_Window* win = SDL_GetWindowFromID(id);
        if (win) SDL_GetWindowSize(win, &w, &h);
        return win != nullptr;
    };
    int w = 0, h = 0;
    if (ev.type == SDL_MOUSEBUTTONDOWN && ev.button.button == SDL_BUTTON_LEFT) {
        if (windowSize(ev.button.windowID, w, h) &&
            hit(windowToLayout({float(ev.button.x), float(ev.button.y)}, w, h)))
            adverts_.skip();
    } else if (ev.type == SDL_FINGERDOWN) {
        // SDL gives finger positions as fractions of the window, unlike mouse positions: 0.5
        // across a 1280 wide window is 640.
        if (windowSize(ev.tfinger.windowID, w, h) &&
            hit(windowToLayout({ev.tfinger.x * float(w), ev.tfinger.y * float(h)}, w, h)))
            adverts_.skip();
    } else if (ev.type == SDL_KEYDOWN &&
               (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK)) {
        adverts_.skip();
    }
}

void AdvertOverlay::text(SDL_Renderer* r, const std::string& s, int size, int centreX, int centreY,
                         SDL_Color c) {
    if (!font_ || s.empty()) return;
    // One font object serves every caption, so its size is set before each use.
    TTF_SetFontSize(font_, size);
    SDL_Surface* surf = TTF_RenderUTF8_Blended(font_, s.c_str(), c);
    if (!surf) return;
    // Drawn a few times a second only while a video shows: no cache to outlive the renderer.
    if (SDL_Texture* tex = SDL_CreateTextureFromSurface(r, surf)) {
        SDL_Rect dst{centreX - surf->w / 2, centreY - surf->h / 2, surf->w, surf->h};
        SDL_RenderCopy(r, tex, nullptr, &dst);
        SDL_DestroyTexture(tex);
    }
    // Freed whether or not the texture could be made.
    SDL_FreeSurface(surf);
}

void AdvertOverlay::draw(SDL_Renderer* r) {
    if (!adverts_.isShowing()) return;
    // The floor keeps the progress division below from dividing by zero.
    double total = std::max(0.001, adverts_.videoSeconds());
    double left = adverts_.secondsLeft();
    double shown = total - left;
    // Fills replace what is underneath instead of mixing with it, so the game picture is fully
    // covered. The order below matters for the same reason: later fills paint over earlier ones.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 8, 10, 18, 255);
    SDL_Rect all{0, 0, int(kLayoutWidth), int(kLayoutHeight)};
    SDL_RenderFillRect(r, &all);
    // The "video": slow colour bands drifting across the middle of the screen.
    for (int i = 0; i < 12; ++i) {
        // Time moves the phase by 0.8 radians a second, so a band repeats about every 7.9 s;
        // neighbours are 0.52 apart, so twelve bands span nearly one full cycle.
        double phase = shown * 0.8 + i * 0.52;
        // The sines keep red within 10 to 110, green 20 to 140 and blue 50 to 230, so no cast
        // overflows.
        Uint8 red = Uint8(60 + 50 * std::sin(phase)), green = Uint8(80 + 60 * std::sin(phase + 2.1)),
              blue = Uint8(140 + 90 * std::sin(phase + 4.2));
        SDL_SetRenderDrawColor(r, red, green, blue, 255);
        // Bands are 134 wide but 133 apart; the one pixel overlap leaves no seam.
        SDL_Rect band{160 + i * 133, 260, 134, 560};
        SDL_RenderFillRect(r, &band);
    }
    SDL_Color white{255, 255, 255, 255};
    text(r, "Test advert", 96, 960, 440, white);
    text(r, "placement \"" + adverts_.showingPlacement() + "\"", 44, 960, 560, white);
    // Rounded up, so 0.2 s left still reads as 1 and the earned text waits for zero.
    int secs = int(std::ceil(left));
    text(r, secs > 0 ? "Reward in " + std::to_string(secs) + " s" : "Reward earned", 56, 960, 680, white);
    // Progress along the bottom.
    SDL_SetRenderDrawColor(r, 60, 60, 70, 255);
    SDL_Rect track{160, 900, 1600, 16};
    SDL_RenderFillRect(r, &track);
    SDL_SetRenderDrawColor(r, 250, 200, 60, 255);
    // With 30 s in total and 7.5 s left, 22.5 / 30 fills 1200 of the 1600 pixels.
    SDL_Rect fill{160, 900, int(1600 * std::min(1.0, shown / total)), 16};
    SDL_RenderFillRect(r, &fill);
    // The skip button.
    SDL_SetRenderDrawColor(r, 240, 240, 240, 255);
    SDL_RenderFillRect(r, &kSkipButton);
    SDL_SetRenderDrawColor(r, 30, 30, 40, 255);
    SDL_Rect inner{kSkipButton.x + 6, kSkipButton.y + 6, kSkipButton.w - 12, kSkipButton.h - 12};
    SDL_RenderFillRect(r, &inner);
    text(r, "Skip", 52, kSkipButton.x + kSkipButton.w / 2, kSkipButton.y + kSkipButton.h / 2, white);
}

}  // namespace qf
