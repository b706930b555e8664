#include "engine/sdl/SpriteTextures.h"

#include <SDL_image.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace qf {

SpriteTextures::SpriteTextures(SDL_Renderer* renderer, std::string spritesDir, Log& log)
    : renderer_(renderer), dir_(std::move(spritesDir)), log_(log) {}

SpriteTextures::~SpriteTextures() {
    for (auto& [key, t] : textures_)
        if (t) SDL_DestroyTexture(t);
    if (dot_) SDL_DestroyTexture(dot_);
}

int SpriteTextures::sizeStep(float scale) {
    if (!(scale > 0)) return 0;
    return std::clamp(int(std::lround(2 * std::log2(scale))), -4, 4);
}

SDL_Texture* SpriteTextures::upload(SDL_Surface* s) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

SDL_Texture* SpriteTextures::get(const SpriteInfo& sprite, float scale) {
    bool svg = sprite.file.size() > 4 && sprite.file.compare(sprite.file.size() - 4, 4, ".svg") == 0;
    int step = svg ? sizeStep(scale) : 0;
    auto key = std::make_pair(sprite.file, step);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;

    auto fit = files_.find(sprite.file);
    if (fit == files_.end()) {
        std::ifstream in(dir_ + "/" + sprite.file, std::ios::binary);
        std::ostringstream ss;
        if (in) ss << in.rdbuf();
        ++fileReads_;
        fit = files_.emplace(sprite.file, ss.str()).first;
        if (fit->second.empty()) log_.error("cannot read sprite file sprites/" + sprite.file);
    }
    SDL_Texture* tex = nullptr;
    if (!fit->second.empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(fit->second.data(), int(fit->second.size()));
        SDL_Surface* surface = nullptr;
        if (svg) {
            float k = std::pow(2.0f, float(step) / 2);
            int w = std::clamp(int(std::lround(float(sprite.width) * k)), 1, 4096);
            int h = std::clamp(int(std::lround(float(sprite.height) * k)), 1, 4096);
            surface = IMG_LoadSizedSVG_RW(rw, w, h);
        } else {
            surface = IMG_Load_RW(rw, 0);
        }
        SDL_RWclose(rw);
        if (surface) {
            tex = upload(surface);
            SDL_FreeSurface(surface);
        }
        if (!tex) log_.error("cannot load sprite file sprites/" + sprite.file + ": " + IMG_GetError());
    }
    textures_[key] = tex;
    return tex;
}

SDL_Texture* SpriteTextures::softDot() {
    if (dot_) return dot_;
    const int n = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < n; ++x) {
            float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = clamp(1 - d, 0, 1);
            a = a * a * (3 - 2 * a);  // soft edge
            row[x] = Uint32(std::lround(a * 255)) << 24 | 0xFFFFFF;
        }
    }
    dot_ = upload(s);
    SDL_FreeSurface(s);
    return dot_;
}

}  // namespace qf
