// Draws the frame: the camera's background, the world's sprites, lines and particles sorted by sorting
// layer, order and scene order, then world canvases, screen canvases and the overlays, all into a
// 1920 x 1080 target. In a window it draws every frame and presents; headless it draws only when a
// screenshot is asked.
#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/sdl/BackgroundComposite.h"
#include "engine/sdl/Draw.h"
#include "engine/sdl/SpriteManifest.h"

namespace qf {

class Window;
class SpriteTextures;
class TextCache;
struct SpriteQuad;
class SpriteRenderer;

class RenderSystem : public EngineSystem {
public:
    // Headless: draws into an off-screen surface, only when asked.
    explicit RenderSystem(EngineCore& engine);
    RenderSystem(EngineCore& engine, std::unique_ptr<Window> window);
    ~RenderSystem() override;

    void render(EngineCore& e) override;
    // Drawn after the UI, before presenting, in render-target pixels (1920 x 1080, origin top-left).
    void addOverlay(std::function<void(SDL_Renderer*)> overlay);
    // Drawn over the world, under the canvases, in render-target pixels (draw-only effects).
    void addWorldOverlay(std::function<void(SDL_Renderer*)> overlay);
    // A draw-only offset of the world and its canvases, in target pixels (the camera shake): the camera,
    // touches and the game never see it. `reach`, the most the offset may be this frame, zooms the world
    // in about the screen's centre just enough that no edge of it comes into view.
    void setWorldShake(Vec2 pixels, float reach = 0) {
        worldShake_ = pixels;
        shakeReach_ = reach;
    }
    Vec2 worldShake() const { return worldShake_; }
    // The camera's world-to-target map with that offset and zoom.
    Affine worldToTarget() const;
    // Writes a PNG of the last frame (headless: of the current state, drawn now). Returns an error or "".
    std::string screenshot(const std::string& path);
    // Headless: draws the current state and returns the surface it went into (owned here).
    SDL_Surface* drawOffscreen();
    Window* window() const { return window_.get(); }
    // Why the window could not be opened at the first frame, or "".
    const std::string& windowError() const { return windowError_; }
    SpriteTextures* textures() const { return textures_.get(); }
    TextCache* text() const { return text_.get(); }
    // The manifest entry of a sprite, or nullptr (logged once per name).
    const SpriteInfo* sprite(const std::string& name);
    int framesDrawn() const { return framesDrawn_; }
    const BackgroundComposite& background() const { return composite_; }

private:
    bool ensureOffscreen();
    // The first frame in a window: opens it, rasterising that frame's images meanwhile.
    bool openWindow();
    void drawFrame(SDL_Renderer* r);
    void drawScene(SDL_Renderer* r);
    // `covers`: what the canvases drawn after the world hide for sure, in target pixels.
    void drawWorld(SDL_Renderer* r, std::span<const SDL_Rect> covers);
    void ensureCaches(SDL_Renderer* r);
    // Draws a sprite that stands upright on the target as whole-pixel copies; false when it is turned.
    bool drawUpright(SDL_Renderer* r, const SpriteInfo& info, const SpriteRenderer& s, const SpriteQuad& q,
                     const Affine& m, SDL_Color c, std::span<const SDL_Rect> covers);

    EngineCore& engine_;
    std::unique_ptr<Window> window_;
    std::string windowError_;
    SDL_Surface* surface_ = nullptr;  // headless target
    SDL_Renderer* offscreen_ = nullptr;
    SDL_Renderer* cachesFor_ = nullptr;
    std::unique_ptr<SpriteTextures> textures_;
    std::unique_ptr<TextCache> text_;
    SpriteManifest ownManifest_;  // when the engine has no sprite library
    bool ownManifestLoaded_ = false;
    std::set<std::string> reported_;
    std::vector<std::function<void(SDL_Renderer*)>> overlays_;
    std::vector<std::function<void(SDL_Renderer*)>> worldOverlays_;
    Vec2 worldShake_;
    float shakeReach_ = 0;
    GeometryBatch batch_;
    BackgroundComposite composite_;
    int framesDrawn_ = 0;
    bool dropLeftovers_ = false;  // after the first frame drawn in the window
    int preparedScene_ = -2;      // the scene whose images were rasterised ahead
};

}  // namespace qf
