#include "engine/sdl/FocusRing.h"

#include <SDL.h>

#include <cmath>

#include "engine/sdl/Renderer.h"
#include "engine/sdl/UiSystem.h"
#include "platform/Engine.h"
#include "platform/Input.h"

namespace qf {

void addFocusRing(Engine& engine, RenderSystem& render, UiSystem& ui) {
    render.addOverlay([&engine, &ui](SDL_Renderer* r) {
        if (!ui.ringShown()) return;
        Vec2 min, max;
        if (!ui.screenRect(*ui.focused(), min, max)) return;
        // Layout pixels (origin bottom-left) to the target's (origin top-left), a little outside the control.
        const float pad = 10, w = 7;
        float x0 = min.x - pad, x1 = max.x + pad, y0 = kLayoutHeight - max.y - pad,
              y1 = kLayoutHeight - min.y + pad;
        float pulse = 0.75f + 0.25f * std::sin(float(engine.time().realtime) * 6.0f);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        // A dark edge under the gold one keeps it visible on light and dark panels alike.
        for (int layer = 0; layer < 2; ++layer) {
            float o = layer == 0 ? 3 : 0;
            if (layer == 0)
                SDL_SetRenderDrawColor(r, 20, 16, 8, 200);
            else
                SDL_SetRenderDrawColor(r, 255, 204, 51, Uint8(255 * pulse));
            SDL_FRect edges[4] = {{x0 - o, y0 - o, x1 - x0 + 2 * o, w + 2 * o},
                                  {x0 - o, y1 - w - o, x1 - x0 + 2 * o, w + 2 * o},
                                  {x0 - o, y0 - o, w + 2 * o, y1 - y0 + 2 * o},
                                  {x1 - w - o, y0 - o, w + 2 * o, y1 - y0 + 2 * o}};
            SDL_RenderFillRectsF(r, edges, 4);
        }
    });
}

}  // namespace qf
