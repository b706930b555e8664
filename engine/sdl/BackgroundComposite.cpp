/*
 * Caches the camera's background as one texture together with the inputs that made it. draw()
 * builds a key from the layers it is given and compares it, the background and the size with the
 * stored ones. On a mismatch it calls reset() and then compose(), which blits the sprites onto a
 * CPU surface in layer order and uploads the result. The inputs are stored only after compose()
 * succeeds.
 */
#include "engine/sdl/BackgroundComposite.h"

#include "engine/sdl/SpriteTextures.h"

namespace qf {

namespace {

bool same(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

bool BackgroundComposite::Key::operator==(const Key& o) const {
    return file == o.file && SDL_RectEquals(&rect, &o.rect) && mirrorX == o.mirrorX && mirrorY == o.mirrorY &&
           same(color, o.color);
}

void BackgroundComposite::reset() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    packed_ = false;
    layout_ = {};
    key_.clear();
}

bool BackgroundComposite::draw(SDL_Renderer* r, SpriteTextures& textures, int width, int height,
                               SDL_Color background, const std::vector<Layer>& layers,
                               std::span<const SDL_Rect> hiddenBy) {
    std::vector<Key> key;
    key.reserve(layers.size());
    for (const Layer& l : layers) key.push_back({l.info->file, l.rect, l.mirrorX, l.mirrorY, l.color});
    // Without a texture nothing counts as current, so a failed composition is tried again on the
    // next call, even with the same layers.
    bool current =
        texture_ && key == key_ && same(background, background_) && width == width_ && height == height_;
    if (!current) {
        reset();
        if (!compose(r, textures, width, height, background, layers)) return false;
        key_ = std::move(key);
        background_ = background;
        width_ = width;
        height_ = height;
    }
    SDL_Rect whole{0, 0, width, height};
    if (packed_)
        drawPacked(r, texture_, layout_, width, height, nullptr, whole, hiddenBy);
    else
        SDL_RenderCopy(r, texture_, nullptr, nullptr);
    return true;
}

bool BackgroundComposite::compose(SDL_Renderer* r, SpriteTextures& textures, int width, int height,
                                  SDL_Color background, const std::vector<Layer>& layers) {
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return false;
    // Alpha 255 makes the canvas opaque from the start, which the unblended draw of the finished
    // texture relies on.
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, background.r, background.g, background.b, 255));
    bool ok = true;
    for (const Layer& l : layers) {
        SpriteTextures::Image img = textures.packedImage(*l.info, l.rect.w, l.rect.h, l.mirrorX, l.mirrorY);
        SDL_Surface* s = img.surface;
        if (!s) {
            ok = false;  // the others are still asked for: they may be rasterised ahead together
            continue;
        }
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(s, l.color.r, l.color.g, l.color.b);
        SDL_SetSurfaceAlphaMod(s, l.color.a);
        // SDL_BlitSurface writes the clipped rectangle back through its last argument, so it is
        // given a copy.
        SDL_Rect at = l.rect;
        if (img.packed)
            blitPacked(s, img.layout, canvas, at);
        else
            SDL_BlitSurface(s, nullptr, canvas, &at);
        SDL_FreeSurface(s);
    }
    // One sprite without a surface gives up the whole image: texture_ stays null and draw()
    // returns false.
    if (ok) {
        if (SDL_Surface* p = packImage(canvas, layout_)) {
            SDL_FreeSurface(canvas);
            canvas = p;
            packed_ = true;
        }
        texture_ = SDL_CreateTextureFromSurface(r, canvas);
        // If the upload fails, packed_ falls back to false, so packed() does not report an image
        // that was never made.
        packed_ = packed_ && texture_;
        if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    }
    SDL_FreeSurface(canvas);
    if (texture_) ++compositions_;
    return texture_ != nullptr;
}

}  // namespace qf
