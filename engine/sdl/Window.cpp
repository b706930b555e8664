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

std::unique_ptr<Window> Window::open(bool fullscreen, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = noDisplay(SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    // SDL falls back to an invisible off-screen window when there is no display; say so instead.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        error =
            "no display to open a window on. Run with --headless, or under a virtual display: "
            "xvfb-run -a quiverfell";
        return nullptr;
    }
    Uint32 flags =
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    w->window_ =
        SDL_CreateWindow("Quiverfell", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, flags);
    if (!w->window_) {
        error = noDisplay(SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 320, 180);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    w->renderer_ = SDL_CreateRenderer(
        w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(w->renderer_, &info) == 0)
        w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    w->target_ = SDL_CreateTexture(w->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   int(kLayoutWidth), int(kLayoutHeight));
    if (!w->target_) {
        error = std::string("cannot create the 1920 x 1080 render target: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetTextureScaleMode(w->target_, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(w->target_, SDL_BLENDMODE_NONE);
    return w;
}

Window::~Window() {
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::handleEvent(const SDL_Event& ev) {
    if (isFullscreenToggle(ev)) setFullscreen(!fullscreen());
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Window::setFullscreen(bool on) {
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void Window::present() {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Letterbox box = Letterbox::fit(w, h);
    SDL_FRect dst{box.offsetX, box.offsetY, box.width, box.height};
    SDL_RenderCopyF(renderer_, target_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

SDL_Surface* Window::readPixels() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, int(kLayoutWidth), int(kLayoutHeight), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    SDL_Texture* was = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, target_);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch);
    SDL_SetRenderTarget(renderer_, was);
    if (rc != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

}  // namespace qf
