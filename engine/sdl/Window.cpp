/*
 * Brings up the desktop window in two stages and shows finished frames in it. connect() starts
 * SDL's video system and rejects a missing display; create() then makes the window, the renderer
 * and the fixed-size target texture. Frames are drawn into that texture, present() copies it to
 * the window, and readPixels() copies it to memory. A non-null renderer_ means that all three
 * exist, and present() and readPixels() rely on that.
 */
#include "engine/sdl/Window.h"

#include "engine/sdl/Letterbox.h"
#include "engine/sdl/WindowKeys.h"

namespace qf {

namespace {

std::string noDisplay(const std::string& why) {
    return "cannot open a window (" + why +
           "). Without a display, run with --headless, or under a virtual display: xvfb-run -a quiverfell";
}

}  // namespace

std::unique_ptr<Window> Window::connect(bool fullscreen, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = noDisplay(SDL_GetError());
        return nullptr;
    }
    // Owned from here on, so the early return below also gives the video subsystem back through
    // the destructor. The return above has no Window, as nothing was started.
    std::unique_ptr<Window> w(new Window());
    // SDL falls back to an invisible off-screen window when there is no display; say so instead.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // An off-screen driver passes only when SDL_VIDEODRIVER names that same driver: asking for
    // "dummy" and getting "offscreen" is still refused.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        error =
            "no display to open a window on. Run with --headless, or under a virtual display: "
            "xvfb-run -a quiverfell";
        return nullptr;
    }
    w->fullscreenAsked_ = fullscreen;
    return w;
}

bool Window::create(std::string& error) {
    if (renderer_) return true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (fullscreenAsked_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ =
        SDL_CreateWindow("Quiverfell", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, flags);
    if (!window_) {
        error = noDisplay(SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    // Applies to textures created after it, so it comes before any are made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Renderer* r = SDL_CreateRenderer(
        window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!r) r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info;
    // Asked of the renderer itself, because the software fallback above does not request vsync. If
    // the query fails, vsync_ stays false.
    if (SDL_GetRendererInfo(r, &info) == 0) vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    target_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, int(kLayoutWidth),
                                int(kLayoutHeight));
    if (!target_) {
        error = std::string("cannot create the 1920 x 1080 render target: ") + SDL_GetError();
        // renderer_ is not set yet, so the destructor would not free this one.
        SDL_DestroyRenderer(r);
        return false;
    }
    SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
    // The copy replaces what is under it, so alpha left in the target cannot let the black clear
    // show through.
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    renderer_ = r;  // last: a window without a target is not ready to draw on
    return true;
}

Window::~Window() {
    // The texture belongs to the renderer and the renderer to the window, so they go in that
    // order.
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::handleEvent(const SDL_Event& ev) {
    if (isFullscreenToggle(ev)) setFullscreen(!fullscreen());
}

bool Window::fullscreen() const {
    if (!window_) return fullscreenAsked_;
    // The desktop flag includes the plain full-screen bit, so either full-screen mode counts.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::setFullscreen(bool on) {
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

int Window::refreshRate() const {
    if (!window_) return 0;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void Window::present() {
    if (!renderer_) return;
    // Null selects the window itself. It stays selected afterwards, so drawing the next frame
    // needs the target texture selected again.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int w = 0, h = 0;
    // Measured in pixels, which on a high-DPI display can outnumber the window's own units.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Letterbox box = Letterbox::fit(w, h);
    SDL_FRect dst{box.offsetX, box.offsetY, box.width, box.height};
    SDL_RenderCopyF(renderer_, target_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

SDL_Surface* Window::readPixels() {
    if (!renderer_) {
        SDL_SetError("no frame was drawn");
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, int(kLayoutWidth), int(kLayoutHeight), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_Texture* was = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, target_);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    // Put back before the result is checked, so a failed read also leaves the caller's render
    // target as it was.
    SDL_SetRenderTarget(renderer_, was);
    if (rc != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

}  // namespace qf
