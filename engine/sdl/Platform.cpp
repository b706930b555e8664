#include "engine/core/Platform.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/EngineSystem.h"
#include "engine/sdl/EventPump.h"
#include "platform/Engine.h"

namespace qf {

namespace {

// Headless: no window, no devices; every frame is exactly 1/60 s of real time.
class HeadlessHost : public PlatformHost {
public:
    double nextFrameStep() override { return 1.0 / 60.0; }
    std::string screenshot(const std::string& path) override {
        return "cannot write " + path + ": this build has no renderer yet";
    }
};

// The desktop window: 1920 x 1080 logical size, letterboxed, resizable.
class WindowSystem : public EngineSystem {
public:
    WindowSystem(SDL_Window* w, SDL_Renderer* r) : window_(w), renderer_(r) {}
    ~WindowSystem() override {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void render(Engine&) override {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_Rect logical{0, 0, 1920, 1080};
        SDL_SetRenderDrawColor(renderer_, 120, 170, 220, 255);
        SDL_RenderFillRect(renderer_, &logical);
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Window* window_;
    SDL_Renderer* renderer_;
};

class WindowHost : public PlatformHost {
public:
    double nextFrameStep() override {
        using clock = std::chrono::steady_clock;
        auto now = clock::now();
        if (!started_) {
            started_ = true;
            last_ = now;
            return 1.0 / 60.0;
        }
        // Frame cap at 60 when vsync does not pace us.
        auto target = last_ + std::chrono::microseconds(16667);
        if (now < target) {
            std::this_thread::sleep_until(target);
            now = clock::now();
        }
        double step = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return std::min(step, 0.25);
    }
    std::string screenshot(const std::string& path) override {
        return "cannot write " + path + ": this build has no renderer yet";
    }

private:
    bool started_ = false;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace

std::unique_ptr<PlatformHost> createPlatform(Engine& engine, const PlatformOptions& options, std::string& error) {
    if (options.headless) return std::make_unique<HeadlessHost>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open a window (") + SDL_GetError() +
                "). Without a display, run with --headless, or under a virtual display: xvfb-run -a quiverfell";
        return nullptr;
    }
    // SDL falls back to an invisible off-screen window when there is no display; say so instead.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display to open a window on. Run with --headless, or under a virtual display: "
                "xvfb-run -a quiverfell";
        return nullptr;
    }
    bool full = options.fullscreen.value_or(false);
    SDL_Window* w = SDL_CreateWindow("Quiverfell", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                         (full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
    if (!w) {
        error = std::string("cannot open a window (") + SDL_GetError() +
                "). Without a display, run with --headless, or under a virtual display: xvfb-run -a quiverfell";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    if (!r) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_RenderSetLogicalSize(r, 1920, 1080);
    engine.addSystem(std::make_unique<EventPump>());
    engine.addSystem(std::make_unique<WindowSystem>(w, r));
    return std::make_unique<WindowHost>();
}

}  // namespace qf
