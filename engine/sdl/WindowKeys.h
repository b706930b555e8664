// The keys the window keeps for itself (full-screen toggles); the game's input never sees them.
#pragma once
#include <SDL.h>

namespace qf {

// F11 and Alt+Enter, pressed or released.
inline bool isWindowShortcut(const SDL_Event& ev) {
    if (ev.type != SDL_KEYDOWN && ev.type != SDL_KEYUP) return false;
    SDL_Keycode key = ev.key.keysym.sym;
    if (key == SDLK_F11) return true;
    bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_RETURN2;
    return enter && (ev.key.keysym.mod & KMOD_ALT) != 0;
}

// Only the presses toggle; releases are swallowed so that no stray key-up reaches the game.
inline bool isFullscreenToggle(const SDL_Event& ev) {
    return isWindowShortcut(ev) && ev.type == SDL_KEYDOWN && ev.key.repeat == 0;
}

}  // namespace qf
