// Text labels rendered once per text, pixel size, style and colour (its alpha is left to the drawing: fades
// change it every frame); entries unused for a while are dropped (scores change every frame).
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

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
    // or when the font is missing. White texts can be tinted as they are drawn.
    const Entry* get(const std::string& text, int pixelSize, bool bold, int align,
                     SDL_Color color = {255, 255, 255, 255});
    // The size in pixels of the image get() makes of the text, or about it (never less by more than a
    // pixel); false when there is none. Without rendering it: worked out once per text and size.
    bool measure(const std::string& text, int pixelSize, bool bold, int& width, int& height);
    // Called once per drawn frame.
    void endFrame();
    // Made before there was a renderer, get() notes the texts asked and gives null; startRendering() renders
    // them on another thread (nothing of this object may be used until finishRendering() has waited for
    // it), and they are uploaded as they are asked once setRenderer() has given the renderer.
    void setRenderer(SDL_Renderer* r) { renderer_ = r; }
    void startRendering();
    void finishRendering();
    // Frees the texts rendered ahead that no call took.
    void dropUnused();
    size_t aheadCount() const { return rendered_.size(); }
    size_t size() const { return entries_.size(); }

private:
    SDL_Renderer* renderer_;
    Log& log_;
    // The font file, mapped (or read once where it cannot be); the font reads from it.
    void* fontMap_ = nullptr;
    size_t fontMapSize_ = 0;
    std::string fontBytes_;
    TTF_Font* font_ = nullptr;
    using Key = std::tuple<std::string, int, bool, int, Uint32>;  // text, size, bold, align, colour
    SDL_Surface* render(const Key& key);
    std::map<Key, Entry> entries_;
    std::map<std::tuple<std::string, int, bool>, std::pair<int, int>> measured_;
    std::vector<Key> asked_;                              // before there is a renderer
    std::vector<std::pair<Key, SDL_Surface*>> rendered_;  // rendered ahead, not yet uploaded
    std::thread worker_;
    int64_t frame_ = 0;
};

}  // namespace qf
