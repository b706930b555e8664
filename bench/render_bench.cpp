// Drawing a frame of world sprites through the engine (sorting, camera, texture cache, batching) against
// raw SDL drawing the same textured quads, both on the software renderer into a 1920 x 1080 surface.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/core/EngineCore.h"
#include "engine/sdl/Renderer.h"
#include "engine/sdl/SpriteLibrary.h"
#include "engine/sdl/UiSystem.h"
#include "platform/Input.h"
#include "platform/Render.h"

namespace {

// Reports no touches and no keys, so nothing from outside can vary the frame being measured.
struct NoInput : qf::Input {
    int touchCount() const override { return 0; }
    qf::Touch getTouch(int) const override { return {}; }
    bool keyHeld(const std::string&) const override { return false; }
    bool keyPressed(const std::string&) const override { return false; }
};

// The input is declared before the engine that is given its address, so it is destroyed after it.
// Building the scene stays outside the timed loop, which measures drawOffscreen() alone.
void BM_EngineDrawSprites(benchmark::State& state) {
    NoInput input;
    qf::EngineCore e;
    e.addSystem(std::make_unique<qf::SpriteLibrary>(e));
    e.addSystem(std::make_unique<qf::UiSystem>(e));
    auto* render = static_cast<qf::RenderSystem*>(&e.addSystem(std::make_unique<qf::RenderSystem>(e)));
    e.setInput(&input);
    int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& o = e.createObject("Tile");
        // Lays a 20 by 10 grid around the origin: i = 25 lands at x = -4.5, y = -3.5. From i = 200
        // the cells repeat, so the 400 run stacks two sprites in each.
        o.setPosition({float(i % 20) - 9.5f, float(i / 20 % 10) - 4.5f, 0});
        auto& s = o.addComponent<qf::SpriteRenderer>();
        s.sprite = "world/dirt";
        // Orders cycle 0, 1, 2 in creation order, so the sprites do not arrive already sorted.
        s.sortingOrder = i % 3;
    }
    e.frame(1.0 / 60.0);
    for (auto _ : state) benchmark::DoNotOptimize(render->drawOffscreen());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EngineDrawSprites)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_RawSdlDrawBaseline(benchmark::State& state) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    SDL_Surface* tile = SDL_CreateRGBSurfaceWithFormat(0, 98, 98, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(tile, nullptr, SDL_MapRGBA(tile->format, 139, 90, 52, 255));
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r, tile);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    int n = int(state.range(0));
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 120, 170, 220, 255);
        SDL_RenderClear(r);
        for (int i = 0; i < n; ++i) {
            // The same cell pattern in pixels, 98 to a cell: i = 25 goes to x = 490, y = 98.
            SDL_FRect dst{float(i % 20) * 98.0f, float(i / 20 % 10) * 98.0f, 98, 98};
            SDL_RenderCopyF(r, tex, nullptr, &dst);
        }
        // SDL may queue draw calls until the present, so it belongs inside the timed loop.
        SDL_RenderPresent(r);
        benchmark::DoNotOptimize(target->pixels);
    }
    // The texture goes before its renderer, and the renderer before the surface it draws into.
    SDL_DestroyTexture(tex);
    SDL_FreeSurface(tile);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RawSdlDrawBaseline)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
