// The player's notices (progress that could not be saved, a damaged save set aside): the newest one in a
// banner across the top of the screen for a few seconds, over everything but an advert.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

#include "engine/core/EngineSystem.h"

namespace qf {

class EngineCore;

class NoticeOverlay : public EngineSystem {
public:
    static constexpr double kShowSeconds = 5;
    explicit NoticeOverlay(EngineCore& engine);
    ~NoticeOverlay() override;
    void draw(SDL_Renderer* r);

private:
    EngineCore& engine_;
    TTF_Font* font_ = nullptr;
    bool ttf_ = false;
    // The banner's text as a texture, made again only when the notice changes.
    SDL_Texture* texture_ = nullptr;
    SDL_Renderer* textureOwner_ = nullptr;
    std::string shown_;
    int w_ = 0, h_ = 0;
};

}  // namespace qf
