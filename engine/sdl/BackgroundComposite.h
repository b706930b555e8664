// The layers that ride on the camera (sky, far mountains, near hills) composed once into one opaque image
// over the camera's background colour, kept packed when that saves (see PackedImage.h), then drawn unblended
// each frame; composed again only when a layer's sprite, place, size or colour (or the background) changes.
#pragma once
#include <SDL.h>

#include <span>
#include <string>
#include <vector>

#include "engine/sdl/PackedImage.h"
#include "platform/Render.h"

namespace qf {

class SpriteTextures;

class BackgroundComposite {
public:
    struct Layer {
        const SpriteInfo* info = nullptr;
        SDL_Rect rect{};  // render-target pixels
        bool mirrorX = false, mirrorY = false;
        SDL_Color color{255, 255, 255, 255};
    };
    BackgroundComposite() = default;
    BackgroundComposite(const BackgroundComposite&) = delete;
    BackgroundComposite& operator=(const BackgroundComposite&) = delete;
    ~BackgroundComposite() { reset(); }

    // Fills the whole `width` x `height` target with the background and the layers, but for what lies
    // wholly under one of `hiddenBy`; false when the image cannot be made (then nothing was drawn).
    bool draw(SDL_Renderer* r, SpriteTextures& textures, int width, int height, SDL_Color background,
              const std::vector<Layer>& layers, std::span<const SDL_Rect> hiddenBy = {});
    void reset();
    int compositions() const { return compositions_; }
    bool packed() const { return packed_; }

private:
    struct Key {
        std::string file;
        SDL_Rect rect;
        bool mirrorX, mirrorY;
        SDL_Color color;
        bool operator==(const Key& o) const;
    };
    bool compose(SDL_Renderer* r, SpriteTextures& textures, int width, int height, SDL_Color background,
                 const std::vector<Layer>& layers);
    std::vector<Key> key_;
    SDL_Color background_{};
    int width_ = 0, height_ = 0;
    SDL_Texture* texture_ = nullptr;
    bool packed_ = false;
    PackedLayout layout_;
    int compositions_ = 0;
};

}  // namespace qf
