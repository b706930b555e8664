/*
 * Sets up the drawing side of the engine and returns the host that says how much time each frame
 * covers. The renderer is added before the effects and captions, which take a reference to it, and
 * in a window the event pump comes first of all. Headless frames get a fixed step, while windowed
 * ones are measured by a steady clock and, where vsync does not match the asked rate, held back by
 * sleeping.
 */
#include "engine/sdl/RenderHost.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/EngineCore.h"
#include "engine/sdl/Captions.h"
#include "engine/sdl/EventPump.h"
#include "engine/sdl/HitEffects.h"
#include "engine/sdl/Renderer.h"
#include "engine/sdl/SpriteLibrary.h"
#include "engine/sdl/UiSystem.h"
#include "engine/sdl/Window.h"

namespace qf {

namespace {

// Headless: no window, no devices; every frame is exactly 1/60 s of real time, drawn only for a screenshot.
class HeadlessHost : public PlatformHost {
public:
    explicit HeadlessHost(RenderSystem& r) : render_(r) {}
    double nextFrameStep() override { return 1.0 / 60.0; }
    std::string screenshot(const std::string& path) override { return render_.screenshot(path); }

private:
    RenderSystem& render_;
};

class WindowHost : public PlatformHost {
public:
    WindowHost(EngineCore& e, RenderSystem& r) : engine_(e), render_(r) {}

    double nextFrameStep() override {
        using clock = std::chrono::steady_clock;
        auto now = clock::now();
        if (!started_) {
            started_ = true;
            last_ = next_ = now;
            return 1.0 / 60.0;
        }
        int fps = engine_.app().targetFrameRate;
        Window* w = render_.window();
        // Vsync paces us when the display runs at the asked rate; otherwise cap with a sleep.
        bool vsyncPaces = w && w->vsync() && std::abs(w->refreshRate() - fps) <= 1;
        if (fps > 0 && !vsyncPaces) {
            auto period =
                std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
            // The deadline moves on from the last deadline, not from now, so small delays do not
            // add up: at 50 fps, a frame 5 ms late is followed by a wait of up to 15 ms.
            next_ += period;
            if (next_ > now) {
                std::this_thread::sleep_until(next_);
                now = clock::now();
            } else if (now - next_ > period) {
                next_ = now;  // fell behind: do not rush to catch up
            }
        }
        double step = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        // Cuts long stalls: after 3 s the game is given 0.25 s, and the rest is dropped, as last_
        // has already moved on.
        return std::min(step, 0.25);
    }
    std::string screenshot(const std::string& path) override { return render_.screenshot(path); }
    // The window opens only at the first frame, too late for createRenderingHost to report an
    // error, so the renderer's message is passed on here.
    std::string failure() const override { return render_.windowError(); }

private:
    EngineCore& engine_;
    RenderSystem& render_;
    bool started_ = false;
    std::chrono::steady_clock::time_point last_, next_;
};

}  // namespace

std::unique_ptr<PlatformHost> createRenderingHost(EngineCore& engine, const PlatformOptions& options,
                                                  std::string& error) {
    if (options.headless) {
        engine.addSystem(std::make_unique<SpriteLibrary>(engine));
        engine.addSystem(std::make_unique<UiSystem>(engine));
        auto& r = static_cast<RenderSystem&>(engine.addSystem(std::make_unique<RenderSystem>(engine)));
        engine.addSystem(std::make_unique<HitEffects>(engine, r));
        engine.addSystem(std::make_unique<Captions>(engine, r));
        return std::make_unique<HeadlessHost>(r);
    }
    // The window itself opens at the first frame (see RenderSystem::openWindow).
    std::unique_ptr<Window> window = Window::connect(options.fullscreen.value_or(false), error);
    if (!window) return nullptr;
    // Taken before the window moves into the renderer: the move leaves the Window itself at the
    // same address, so the listener's pointer holds for as long as the renderer keeps it.
    Window* w = window.get();
    auto& pump = static_cast<EventPump&>(engine.addSystem(std::make_unique<EventPump>()));
    // First listener: the window's own shortcuts (the input system skips them with isWindowShortcut).
    pump.addListener([w](EngineCore&, const SDL_Event& ev) { w->handleEvent(ev); });
    engine.addSystem(std::make_unique<SpriteLibrary>(engine));
    engine.addSystem(std::make_unique<UiSystem>(engine));
    auto& r = static_cast<RenderSystem&>(
        engine.addSystem(std::make_unique<RenderSystem>(engine, std::move(window))));
    engine.addSystem(std::make_unique<HitEffects>(engine, r));
    engine.addSystem(std::make_unique<Captions>(engine, r));
    return std::make_unique<WindowHost>(engine, r);
}

}  // namespace qf
