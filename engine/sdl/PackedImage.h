// A large image kept as only the parts that differ. Cut into bands of rows, each band into spans of
// columns: a span that is clear in the band is dropped, a span of identical columns keeps a strip of them
// that is copied side by side across it (stretched, by a renderer that scales for free), the rest is kept as
// it is. Bands alike in their spans are merged. Backgrounds, skies and panels are mostly such spans, and on
// the software renderer every copy stays unscaled (its scaled and clipped copies are many times slower).
#pragma once
#include <SDL.h>

#include <span>
#include <vector>

namespace qf {

struct PackedPiece {
    SDL_Rect image;  // the part of the image it stands for
    int texX = 0, texY = 0;
    int strip = 0;  // 0: the texture holds the part as it is; else it holds `strip` of its identical columns
};

struct PackedLayout {
    std::vector<PackedPiece> pieces;
};

// The packed form of `s` (ARGB8888) and its layout; null when it saves too little to be worth the pieces.
SDL_Surface* packImage(const SDL_Surface* s, PackedLayout& layout);

// Copies `src` of the image that `layout` packs into `texture` (whole when null) to `dst`, but for the
// pieces that lie wholly inside one of `hiddenBy`.
void drawPacked(SDL_Renderer* r, SDL_Texture* texture, const PackedLayout& layout, int imageW, int imageH,
                const SDL_Rect* src, const SDL_Rect& dst, std::span<const SDL_Rect> hiddenBy = {});

// Blits the image that `layout` packs into `packed` onto `dst` at `at` (its place and its own size), with
// the blend mode and colour `packed` has, as the whole image would be.
void blitPacked(SDL_Surface* packed, const PackedLayout& layout, SDL_Surface* dst, const SDL_Rect& at);

// Whether `r` lies wholly inside one of `boxes`.
bool hiddenUnder(const SDL_Rect& r, std::span<const SDL_Rect> boxes);

}  // namespace qf
