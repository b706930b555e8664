// Text labels rendered once per text, pixel size and style, as white textures tinted when drawn; entries
// unused for a while are dropped (scores change every frame).
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "platform/Log.h"

namespace qf {

class TextCache {
public:
    struct Entry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        int64_t lastUsed = 0;
    };

    TextCache(SDL_Renderer* renderer, std::string fontFile, Log& log);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // `align`: 0 left, 1 centre, 2 right, for the lines of a text with line breaks. Null for empty text
    // or when the font is missing.
    const Entry* get(const std::string& text, int pixelSize, bool bold, int align);
    // Called once per drawn frame.
    void endFrame();
    size_t size() const { return entries_.size(); }

private:
    SDL_Renderer* renderer_;
    Log& log_;
    std::string fontBytes_;  // the font file, read once; the font reads from it
    TTF_Font* font_ = nullptr;
    std::map<std::tuple<std::string, int, bool, int>, Entry> entries_;
    int64_t frame_ = 0;
};

}  // namespace qf
