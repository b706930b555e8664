/*
 * Drains SDL's queue in beginFrame(), applying quit and focus changes to the engine before the
 * listeners get the same event in the order they were added.
 */
#include "engine/sdl/EventPump.h"

#include "engine/core/EngineCore.h"

namespace qf {

void EventPump::beginFrame(EngineCore& e) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) e.quit();
        if (ev.type == SDL_WINDOWEVENT) {
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) e.setFocus(false);
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) e.setFocus(true);
        }
        for (auto& l : listeners_) l(e, ev);
    }
}

}  // namespace qf
