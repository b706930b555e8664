// The textures of one renderer: each sprite file read once and rasterised at the whole-pixel size it lands
// on (mirrored ones as their own images, so that every draw is a plain copy), up to kMaxSizes sizes a
// sprite; past that a draw uses the nearest kept size, stretched. Plus the soft dot that particles use.
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/sdl/PackedImage.h"
#include "platform/Log.h"
#include "platform/Render.h"

namespace qf {

// The tint of a texture that has none in its pixels (0xRRGGBB).
inline constexpr Uint32 kNoTint = 0xFFFFFF;

struct SpriteTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // of the image it stands for
    bool mirrorX = false, mirrorY = false;
    bool opaque = false;  // every pixel fully opaque: drawn without blending when its colour is too
    // Tinted: the colour (0xRRGGBB) is in its pixels, and it is drawn in that colour only.
    Uint32 tint = kNoTint;
    // Packed (drawn only through copyTexture): the texture holds the pieces `layout` places.
    bool packed = false;
    PackedLayout layout;
    uint64_t pass = 0;  // the last pass that asked for it
};

// How a sprite is asked for.
struct TextureAsk {
    bool mirrorX = false, mirrorY = false;
    bool whole = false;  // drawn by texture coordinates: never packed
    SDL_Color tint{255, 255, 255, 255};
};

class SpriteTextures {
public:
    static constexpr int kMaxSizes = 8;
    static constexpr int kMaxTints = 2;
    static constexpr int64_t kSteadyFrames = 20;  // a colour asked for this long holds

    SpriteTextures(SDL_Renderer* renderer, std::string spritesDir, Log& log);
    ~SpriteTextures();
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // The sprite rasterised at `width` x `height` pixels (SVG; other files keep their own size), mirrored as
    // asked; nullptr when the file does not load (logged once). Its size differs from the one asked only for
    // bitmaps and once the sprite has kMaxSizes sizes.
    // Unless `whole` is asked (drawing by texture coordinates), a large one may be packed (see PackedImage.h)
    // and one not tiny may have its tint in its pixels: the software renderer's tinted copies are several
    // times slower than plain ones. That is a tint the scene starts with, or one that holds for a while; a
    // sprite keeps at most kMaxTints of them; other colours are tinted as the sprite is drawn.
    const SpriteTexture* exact(const SpriteInfo& sprite, int width, int height, const TextureAsk& ask = {});
    // The part of the sprite drawn at `width` x `height` that is opaque for sure, as fractions of that size
    // (x right, y down); empty (x1 <= x0) when there is none. Worked out once per sprite and aspect from a
    // small image, so it is known before the sprite is rasterised at its size.
    struct Interior {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    Interior opaqueInterior(const SpriteInfo& sprite, int width, int height);
    // The texture for drawing at `scale` times the manifest size.
    SDL_Texture* get(const SpriteInfo& sprite, float scale);
    SDL_Texture* softDot();
    // The sprite as a new w x h image (mirrored as asked) for composing, owned by the caller (a null surface
    // when the file does not load); packed when that saves (then `layout` places its pieces; see
    // blitPacked), so that a layer made ahead does not wait at full size.
    struct Image {
        SDL_Surface* surface = nullptr;
        bool packed = false;
        PackedLayout layout;
    };
    Image packedImage(const SpriteInfo& sprite, int width, int height, bool mirrorX, bool mirrorY);
    // How many times a sprite file was read from disk, and how many textures are kept.
    int fileReads() const { return fileReads_; }
    size_t textureCount() const;
    // Images rasterised ahead and not yet taken by a draw.
    size_t aheadCount() const { return ready_.size(); }
    // Drops every texture (kept files stay read): the next draws rasterise again.
    void clear();
    // Called once per drawn frame.
    void endFrame();
    // A pass of draws starts; dropStale() then frees every texture that no call of the pass asked for
    // (a scene's first frame lets go of the last scene's art).
    void beginPass() { ++pass_; }
    void dropStale();
    // While collecting, exact() and packedImage() note what they would rasterise and return null; then
    // rasteriseCollected() makes all of it on several threads, ready for the next calls.
    void beginCollecting() { collecting_ = true; }
    bool collecting() const { return collecting_; }
    void rasteriseCollected();
    // The same in two halves, for doing other work meanwhile on the calling thread: between the two calls
    // nothing of this object may be used. finishRasterising() waits for the threads.
    void startRasterising();
    void finishRasterising();
    // For textures made before there was a renderer: only while none is kept.
    void setRenderer(SDL_Renderer* r) { renderer_ = r; }
    // Frees the images rasterised ahead that no call took.
    void dropUnused();
    // Gives the pages that rasterising and uploading freed back to the system: the threads' heaps keep
    // them otherwise, and a scene's first frame frees several megabytes of images at once.
    static void releaseFreed();

private:
    struct File {
        std::string bytes;  // empty when it failed
        bool svg = false;
        bool failed = false;
        std::vector<SpriteTexture> sizes;
    };
    File& file(const std::string& name);
    SDL_Texture* upload(SDL_Surface* s);
    SDL_Renderer* renderer_;
    std::string dir_;
    Log& log_;
    std::unordered_map<std::string, File> files_;
    std::map<std::tuple<std::string, int, int>, Interior> interiors_;
    struct Request {
        std::string file;
        int width, height;
        bool mirrorX, mirrorY;
        bool pack = false;  // for a texture that may be packed
        Uint32 tint = kNoTint;
        bool operator==(const Request&) const = default;
    };
    // A request's image, ready for uploading, with what is known of it (`info` has no texture yet).
    struct Made {
        SDL_Surface* surface = nullptr;
        SpriteTexture info;
    };
    static Made make(const File& f, const Request& r);
    // A request's image, made ahead, or one with no surface; removed from `ready_` when taken.
    Made takeReady(const Request& r);
    bool collecting_ = false;
    std::vector<Request> requests_;
    std::vector<std::pair<Request, Made>> ready_;
    struct Batch {
        std::vector<Request> todo;
        std::vector<const File*> files;
        std::vector<Made> out;
        std::atomic<size_t> next{0};
        std::vector<std::thread> threads;
    };
    std::unique_ptr<Batch> batch_;  // rasterising, between startRasterising() and finishRasterising()
    // Whether the tint has been asked for, at that size, over enough frames in a row to be put in the pixels.
    bool steadyTint(const File& f, int width, int height, Uint32 tint);
    // The frames a tint not in the pixels was first and last asked for in a row.
    std::map<std::tuple<const File*, int, int, Uint32>, std::pair<int64_t, int64_t>> tintAsks_;
    int64_t frame_ = 0;
    SDL_Texture* dot_ = nullptr;
    int fileReads_ = 0;
    uint64_t pass_ = 0;
};

}  // namespace qf

namespace qf {

// Copies `src` of `t` (all of it when null; in pixels of the image it stands for) to the whole-pixel
// rectangle `dst`, tinted by `c` (by its alpha only when the texture has its tint in its pixels); without
// blending when the texture and the tint are both opaque. Nothing is copied where one of `hiddenBy` (what
// is drawn later and hides for sure) takes all of a piece.
void copyTexture(SDL_Renderer* r, const SpriteTexture& t, const SDL_Rect* src, const SDL_Rect& dst,
                 SDL_Color c, std::span<const SDL_Rect> hiddenBy = {});

}  // namespace qf
