// A headless engine with the sprite library, the UI and the renderer of a real run, over the small
// content folder tests/data/render, with touches given by the test.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/EngineCore.h"
#include "engine/sdl/Renderer.h"
#include "engine/sdl/SpriteLibrary.h"
#include "engine/sdl/UiSystem.h"
#include "platform/Input.h"

namespace qftest {

inline std::string renderDataDir() {
    return (std::filesystem::path(QF_CONTENT_DIR).parent_path() / "tests" / "data" / "render").string();
}

class FakeInput : public qf::Input {
public:
    std::vector<qf::Touch> touches;
    int touchCount() const override { return int(touches.size()); }
    qf::Touch getTouch(int i) const override { return touches.at(size_t(i)); }
    std::vector<std::string> pressed;  // keys that go down in the coming frame
    qf::Vec2 wheel, wheelAt;           // the coming frame's wheel notches and pointer
    bool keyHeld(const std::string&) const override { return false; }
    bool keyPressed(const std::string& k) const override {
        return std::find(pressed.begin(), pressed.end(), k) != pressed.end();
    }
    qf::Vec2 wheelNotches() const override { return wheel; }
    qf::Vec2 wheelPosition() const override { return wheelAt; }
    void set(int id, qf::TouchPhase phase, qf::Vec2 at) {
        touches.clear();
        touches.push_back({id, at, at, {}, phase});
    }
};

struct RenderScene {
    FakeInput input;  // declared first: it outlives the engine
    qf::EngineCore engine;
    qf::UiSystem* ui = nullptr;
    qf::RenderSystem* render = nullptr;

    explicit RenderScene(const std::string& contentDir = renderDataDir())
        : engine(qf::EngineConfig{contentDir, 0, true}) {
        engine.addSystem(std::make_unique<qf::SpriteLibrary>(engine));
        ui = static_cast<qf::UiSystem*>(&engine.addSystem(std::make_unique<qf::UiSystem>(engine)));
        render =
            static_cast<qf::RenderSystem*>(&engine.addSystem(std::make_unique<qf::RenderSystem>(engine)));
        engine.setInput(&input);
    }
    void frame() { engine.frame(1.0 / 60.0); }
    SDL_Surface* draw() { return render->drawOffscreen(); }
};

// The colour at a render-target pixel (origin top-left).
inline SDL_Color pixelAt(SDL_Surface* s, int x, int y) {
    Uint32 v = static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    SDL_Color c;
    SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// Pixels in [x0, x1) x [y0, y1) for which `pred` holds.
template <class F>
int countPixels(SDL_Surface* s, int x0, int y0, int x1, int y1, F pred) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (pred(pixelAt(s, x, y))) ++n;
    return n;
}

inline bool isRed(SDL_Color c) {
    return c.r > 200 && c.g < 60 && c.b < 60;
}
inline bool isBlue(SDL_Color c) {
    return c.b > 200 && c.r < 60 && c.g < 60;
}
inline bool isWhite(SDL_Color c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

}  // namespace qftest
