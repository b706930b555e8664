/*
 * Draws the newest notice as a red banner, from a callback the constructor adds to the render
 * system. The text becomes a texture on first draw, reused until the text or the renderer changes;
 * without a font nothing is drawn.
 */
#include "engine/sdl/NoticeOverlay.h"

#include "engine/core/EngineCore.h"
#include "engine/sdl/Letterbox.h"
#include "engine/sdl/Renderer.h"

namespace qf {

NoticeOverlay::NoticeOverlay(EngineCore& engine) : engine_(engine) {
    // The callback captures this, so the overlay must outlive the last draw that runs it.
    if (auto* render = engine.system<RenderSystem>())
        render->addOverlay([this](SDL_Renderer* r) { draw(r); });
    ttf_ = TTF_Init() == 0;
    if (ttf_) font_ = TTF_OpenFont(QF_FONT_FILE, 40);
}

NoticeOverlay::~NoticeOverlay() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (font_) TTF_CloseFont(font_);
    if (ttf_) TTF_Quit();
}

void NoticeOverlay::draw(SDL_Renderer* r) {
    const auto& notices = engine_.diagnostics().notices;
    if (notices.empty() || !font_) return;
    const auto& n = notices.back();
    if (engine_.time().realtime - n.realtime > kShowSeconds) return;
    if (texture_ && (shown_ != n.text || textureOwner_ != r)) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (!texture_) {
        SDL_Surface* surf = TTF_RenderUTF8_Blended(font_, n.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!surf) return;
        texture_ = SDL_CreateTextureFromSurface(r, surf);
        w_ = surf->w;
        h_ = surf->h;
        SDL_FreeSurface(surf);
        // shown_ and textureOwner_ stay unset on failure; with texture_ null, the next draw tries
        // again.
        if (!texture_) return;
        shown_ = n.text;
        textureOwner_ = r;
    }
    int width = std::min(w_ + 80, int(kLayoutWidth));
    SDL_Rect banner{(int(kLayoutWidth) - width) / 2, 24, width, h_ + 32};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 150, 28, 28, 230);
    SDL_RenderFillRect(r, &banner);
    // Long text is squeezed sideways: at w_ 2000 the banner is 1920 wide and the text 1880,
    // leaving 20 each side.
    SDL_Rect text{banner.x + (width - std::min(w_, width - 40)) / 2, banner.y + 16, std::min(w_, width - 40),
                  h_};
    SDL_RenderCopy(r, texture_, nullptr, &text);
}

}  // namespace qf
