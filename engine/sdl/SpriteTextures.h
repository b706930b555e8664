// The textures of one renderer: each sprite file read once, rasterised once per size it is drawn at
// (SVG sizes come in steps of a half octave), plus the soft dot that particles use by default.
#pragma once
#include <SDL.h>

#include <map>
#include <string>
#include <utility>

#include "platform/Log.h"
#include "platform/Render.h"

namespace qf {

class SpriteTextures {
public:
    SpriteTextures(SDL_Renderer* renderer, std::string spritesDir, Log& log);
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // The sprite's texture for drawing at `scale` times its manifest size; nullptr when the file does not
    // load (logged once).
    SDL_Texture* get(const SpriteInfo& sprite, float scale);
    SDL_Texture* softDot();
    // How many times a sprite file was read from disk.
    int fileReads() const { return fileReads_; }
    size_t textureCount() const { return textures_.size(); }
    // The size step `scale` falls in: the texture is the manifest size times 2^(step/2).
    static int sizeStep(float scale);

private:
    SDL_Texture* upload(SDL_Surface* s);
    SDL_Renderer* renderer_;
    std::string dir_;
    Log& log_;
    std::map<std::string, std::string> files_;  // bytes by file name; empty when it failed
    std::map<std::pair<std::string, int>, SDL_Texture*> textures_;
    SDL_Texture* dot_ = nullptr;
    int fileReads_ = 0;
};

}  // namespace qf
