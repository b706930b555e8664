// The desktop window: resizable, high-DPI aware, the 1920 x 1080 layout letterboxed into it; F11 and
// Alt+Enter switch full screen. Frames are drawn into a 1920 x 1080 target texture and scaled on present.
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

namespace qf {

class Window {
public:
    // Opens the video system and checks that there is a display. On failure returns null and sets `error`
    // (naming --headless and xvfb-run). The window itself comes with create().
    static std::unique_ptr<Window> connect(bool fullscreen, std::string& error);
    // Opens the window, its renderer and the target. Until then renderer() is null. False and `error` set
    // on failure.
    bool create(std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Texture* target() const { return target_; }
    // Full-screen shortcuts; everything else is left to the others.
    void handleEvent(const SDL_Event& ev);
    void setFullscreen(bool on);
    bool fullscreen() const;
    // Scales the target into the window with black bars and shows it.
    void present();
    // A copy of the last drawn frame (1920 x 1080), to be freed by the caller; null on failure.
    SDL_Surface* readPixels();
    bool vsync() const { return vsync_; }
    int refreshRate() const;  // of the window's display; 0 when unknown

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    bool vsync_ = false;
    bool fullscreenAsked_ = false;
};

}  // namespace qf
