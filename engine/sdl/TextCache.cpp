/*
 * Turns strings into textures through SDL_ttf and keeps them by text, size, boldness, alignment
 * and colour. With a renderer, get() looks among the kept textures, then among the images rendered
 * ahead, and renders on the spot only when both miss. Without one it just queues the key;
 * startRendering() works the queue off on a worker and finishRendering() joins it. Everything
 * shares one font whose size and style change from call to call, so only one thread may use it at
 * a time. endFrame() advances the frame counter by which old textures are dropped.
 */
#include "engine/sdl/TextCache.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <system_error>

#if __has_include(<sys/mman.h>)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#define QF_MAP_FONT 1
#else
#define QF_MAP_FONT 0
#endif

namespace qf {

namespace {
// An entry last used in frame 10 survives when the counter reaches 130 and is destroyed when it
// reaches 131.
constexpr int64_t kKeepFrames = 120;
}

TextCache::TextCache(SDL_Renderer* renderer, std::string fontFile, Log& log)
    : renderer_(renderer), log_(log) {
    if (TTF_Init() != 0) {
        // font_ stays null, which get() and measure() test first, so a cache that failed here
        // simply gives nothing.
        log_.engineError(std::string("cannot start the font renderer: ") + TTF_GetError());
        return;
    }
    // From memory: every new text size makes FreeType read outlines again, a seek and a read apiece from a
    // file. Mapped rather than copied, the font costs only the pages of the glyphs drawn, shared with the
    // file cache.
#if QF_MAP_FONT
    int fd = ::open(fontFile.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // A mapping of zero bytes is an error, so an empty file goes on to the plain read below.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0) {
        void* m = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (m != MAP_FAILED) {
            fontMap_ = m;
            fontMapSize_ = size_t(st.st_size);
        }
    }
    // The mapping outlives the descriptor, so closing it here is fine.
    if (fd >= 0) ::close(fd);
#endif
    if (!fontMap_) {
        std::ifstream in(fontFile, std::ios::binary);
        std::ostringstream bytes;
        if (in) bytes << in.rdbuf();
        fontBytes_ = bytes.str();
    }
    const void* data = fontMap_ ? fontMap_ : fontBytes_.data();
    size_t size = fontMap_ ? fontMapSize_ : fontBytes_.size();
    // The memory is not copied: the mapping or fontBytes_ must stay unchanged until the font is
    // closed. The length is passed as an int, hence the upper limit. The size 32 is only a start,
    // as each use sets its own.
    if (size > 0 && size <= size_t(INT32_MAX))
        font_ = TTF_OpenFontRW(SDL_RWFromConstMem(data, int(size)), 1, 32);
    else
        font_ = TTF_OpenFont(fontFile.c_str(), 32);  // names the failure
    if (!font_)
        log_.engineError("cannot open the font " + fontFile + ": " + TTF_GetError() +
                         "; texts are not drawn");
}

// The order matters: the worker uses font_ and fills rendered_, so it is joined first, and the
// font reads from the mapping, so it is closed before the unmapping.
TextCache::~TextCache() {
    finishRendering();
    dropUnused();
    for (auto& [key, e] : entries_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    if (font_) TTF_CloseFont(font_);
#if QF_MAP_FONT
    if (fontMap_) ::munmap(fontMap_, fontMapSize_);
#endif
    TTF_Quit();
}

SDL_Surface* TextCache::render(const Key& key) {
    auto& [text, pixelSize, bold, align, rgb] = key;
    TTF_SetFontSize(font_, pixelSize);
    TTF_SetFontStyle(font_, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    TTF_SetFontWrappedAlign(font_, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                : TTF_WRAPPED_ALIGN_RIGHT);
    // The casts keep the low byte: for 0xFF8000 the shifts leave 0xFF, 0xFF80 and 0xFF8000, giving
    // 255, 128 and 0.
    SDL_Color c{Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255};
    return TTF_RenderUTF8_Blended_Wrapped(font_, text.c_str(), c, 0);
}

const TextCache::Entry* TextCache::get(const std::string& text, int pixelSize, bool bold, int align,
                                       SDL_Color color) {
    if (!font_ || text.empty()) return nullptr;
    // The alignment places the lines of a text against each other: one line is the same in all three.
    if (text.find('\n') == std::string::npos) align = 0;
    Key key(text, std::clamp(pixelSize, 1, 512), bold, align,
            Uint32(color.r) << 16 | Uint32(color.g) << 8 | color.b);
    if (!renderer_) {
        // Asked every frame, a text is still queued once, so the worker renders it once.
        if (std::find(asked_.begin(), asked_.end(), key) == asked_.end()) asked_.push_back(key);
        return nullptr;
    }
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        SDL_Surface* s = nullptr;
        auto ahead =
            std::find_if(rendered_.begin(), rendered_.end(), [&key](auto& r) { return r.first == key; });
        if (ahead != rendered_.end()) {
            s = ahead->second;
            rendered_.erase(ahead);
        } else {
            s = render(key);
        }
        // Stored even when rendering or uploading failed: the null texture keeps a failing text
        // from being tried again on every draw.
        Entry e;
        if (s) {
            e.texture = SDL_CreateTextureFromSurface(renderer_, s);
            e.width = s->w;
            e.height = s->h;
            SDL_FreeSurface(s);
            if (e.texture) {
                SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
            }
        }
        // Map nodes do not move, so the returned pointer holds until endFrame() drops the entry.
        it = entries_.emplace(key, e).first;
    }
    it->second.lastUsed = frame_;
    return it->second.texture ? &it->second : nullptr;
}

bool TextCache::measure(const std::string& text, int pixelSize, bool bold, int& width, int& height) {
    if (!font_ || text.empty()) return false;
    pixelSize = std::clamp(pixelSize, 1, 512);
    auto key = std::make_tuple(text, pixelSize, bold);
    auto it = measured_.find(key);
    if (it == measured_.end()) {
        if (measured_.size() >= 1024) measured_.clear();  // labels that change every frame
        TTF_SetFontSize(font_, pixelSize);
        TTF_SetFontStyle(font_, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
        // As the wrapped rendering lays it out: a line per line break, as wide as the widest.
        int w = 0, lines = 0;
        // The <= counts the empty line after a final break: "ab\n" has size 3, so the loop runs at
        // 0 and at 3 and gives two lines.
        for (size_t at = 0; at <= text.size(); ++lines) {
            size_t end = std::min(text.find('\n', at), text.size());
            int lw = 0, lh = 0;
            if (end > at && TTF_SizeUTF8(font_, text.substr(at, end - at).c_str(), &lw, &lh) == 0)
                w = std::max(w, lw);
            at = end + 1;
        }
        // A glyph may be taller than the line step: with a step of 20 and a height of 24, two
        // lines need 44, not 40.
        int skip = TTF_FontLineSkip(font_),
            h = std::max(lines * skip, (lines - 1) * skip + TTF_FontHeight(font_));
        it = measured_.emplace(key, std::make_pair(w, h)).first;
    }
    width = it->second.first;
    height = it->second.second;
    return width > 0;
}

void TextCache::startRendering() {
    // Assigning to a thread that is still joinable would end the program, so a second start does
    // nothing.
    if (asked_.empty() || worker_.joinable()) return;
    // The font is this thread's alone until finishRendering().
    auto work = [this] {
        for (const Key& key : asked_)
            if (SDL_Surface* s = render(key)) rendered_.emplace_back(key, s);
    };
    try {
        worker_ = std::thread(work);
    } catch (const std::system_error&) {
        work();  // no thread to be had: rendered here and now
    }
}

void TextCache::finishRendering() {
    if (worker_.joinable()) worker_.join();
    // Only after the join, since the worker walks this list.
    asked_.clear();
}

void TextCache::dropUnused() {
    for (auto& [key, s] : rendered_) SDL_FreeSurface(s);
    rendered_.clear();
}

void TextCache::endFrame() {
    ++frame_;
    // Rendered ahead for a frame that did not draw them after all.
    for (auto& [key, s] : rendered_) SDL_FreeSurface(s);
    rendered_.clear();
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The counter has already moved on, so an entry drawn in the frame just ended has age 1.
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qf
