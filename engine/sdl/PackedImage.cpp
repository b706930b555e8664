#include "engine/sdl/PackedImage.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qf {

namespace {

constexpr int kBand = 32;              // rows of a band before alike bands merge
constexpr int kStrip = 32;             // identical columns a strip keeps
constexpr int kMinRun = kStrip + 32;   // a run of identical columns worth a strip
constexpr int kMinClear = 32;          // clear columns worth dropping
constexpr long kMinSaved = 64 * 1024;  // bytes packing must save
constexpr int kMaxPiece = 512;         // widest kept piece
constexpr int kMaxSide = 4096;         // of the packed texture, which any renderer takes

Uint32 pixelAt(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

struct Span {
    enum Kind { Keep, Strip, Clear };
    int x0, x1;
    Kind kind;
    bool operator==(const Span&) const = default;
};

// The spans of rows [y0, y1) across the image.
std::vector<Span> spansOf(const SDL_Surface* s, int y0, int y1) {
    int w = s->w;
    auto same = [&](int a, int b) {
        for (int y = y0; y < y1; ++y)
            if (pixelAt(s, a, y) != pixelAt(s, b, y)) return false;
        return true;
    };
    auto clear = [&](int a) {
        for (int y = y0; y < y1; ++y)
            if (pixelAt(s, a, y) >> 24) return false;
        return true;
    };
    std::vector<Span> out;
    auto keep = [&out](int a, int b) {
        if (!out.empty() && out.back().kind == Span::Keep && out.back().x1 == a)
            out.back().x1 = b;
        else
            out.push_back({a, b, Span::Keep});
    };
    for (int x = 0; x < w;) {
        int e = x;
        while (e < w && clear(e)) ++e;
        if (e - x >= kMinClear) {
            out.push_back({x, e, Span::Clear});
            x = e;
            continue;
        }
        e = x + 1;
        while (e < w && same(x, e)) ++e;
        if (e - x >= kMinRun)
            out.push_back({x, e, Span::Strip});
        else
            keep(x, e);
        x = e;
    }
    return out;
}

int texWidth(const PackedPiece& p) {
    return p.strip ? p.strip : p.image.w;
}

// Places the pieces, in `order`, each at the lowest place on the skyline of those before it where it fits
// in `width` (the leftmost of equals); `height` gets the height they take.
bool placeOnSkyline(std::vector<PackedPiece>& pieces, const std::vector<size_t>& order, int width,
                    int& height) {
    struct Step {
        int x, w, y;  // the skyline is at height y over [x, x + w)
    };
    std::vector<Step> sky{{0, width, 0}};
    height = 0;
    for (size_t i : order) {
        PackedPiece& p = pieces[i];
        int pw = texWidth(p);
        if (pw > width) return false;
        size_t bestAt = sky.size();
        int bestY = 0;
        for (size_t a = 0; a < sky.size(); ++a) {
            if (sky[a].x + pw > width) break;
            int y = 0;
            for (size_t e = a; e < sky.size() && sky[e].x < sky[a].x + pw; ++e) y = std::max(y, sky[e].y);
            if (bestAt == sky.size() || y < bestY) bestAt = a, bestY = y;
        }
        if (bestAt == sky.size()) return false;
        p.texX = sky[bestAt].x;
        p.texY = bestY;
        height = std::max(height, bestY + p.image.h);
        // The new step over [x, x + pw), and what it leaves of the steps it covers.
        int x0 = p.texX, x1 = x0 + pw;
        std::vector<Step> next;
        for (const Step& st : sky) {
            if (st.x + st.w <= x0 || st.x >= x1) {
                next.push_back(st);
                continue;
            }
            if (st.x < x0) next.push_back({st.x, x0 - st.x, st.y});
            if (next.empty() || next.back().x + next.back().w <= x0)
                next.push_back({x0, pw, bestY + p.image.h});
            if (st.x + st.w > x1) next.push_back({x1, st.x + st.w - x1, st.y});
        }
        sky = std::move(next);
    }
    return true;
}

}  // namespace

SDL_Surface* packImage(const SDL_Surface* s, PackedLayout& layout) {
    int w = s->w, h = s->h;
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888 || w < kMinRun) return nullptr;
    // Bands, the alike ones merged: each is rows [y0, y1) and its spans.
    struct Band {
        int y0, y1;
        std::vector<Span> spans;
    };
    std::vector<Band> bands;
    for (int y = 0; y < h; y += kBand) {
        int y1 = std::min(h, y + kBand);
        std::vector<Span> spans = spansOf(s, y, y1);
        if (!bands.empty() && bands.back().spans == spans)
            bands.back().y1 = y1;
        else
            bands.push_back({y, y1, std::move(spans)});
    }
    std::vector<PackedPiece> pieces;
    for (const Band& b : bands)
        for (const Span& sp : b.spans)
            if (sp.kind == Span::Strip)
                pieces.push_back({{sp.x0, b.y0, sp.x1 - sp.x0, b.y1 - b.y0}, 0, 0, kStrip});
            else if (sp.kind == Span::Keep)
                // Cut in narrower pieces, which fit together better.
                for (int x = sp.x0; x < sp.x1; x += kMaxPiece)
                    pieces.push_back({{x, b.y0, std::min(kMaxPiece, sp.x1 - x), b.y1 - b.y0}, 0, 0, 0});
    long area = 0;
    int widest = 0;
    for (const PackedPiece& p : pieces)
        area += long(texWidth(p)) * p.image.h, widest = std::max(widest, texWidth(p));
    // Placed tallest first, each as low as it goes, in the texture width that wastes least of a few tried.
    std::vector<size_t> order(pieces.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&pieces](size_t a, size_t b) {
        return pieces[a].image.h != pieces[b].image.h ? pieces[a].image.h > pieces[b].image.h
                                                      : texWidth(pieces[a]) > texWidth(pieces[b]);
    });
    int used = 0, height = 0;
    std::vector<PackedPiece> best;
    double side = std::sqrt(double(area));
    for (double k : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        int width = std::max(widest, int(std::ceil(side * k)));
        std::vector<PackedPiece> placed = pieces;
        int h = 0;
        if (!placeOnSkyline(placed, order, width, h)) continue;
        int w = 0;
        for (const PackedPiece& p : placed) w = std::max(w, p.texX + texWidth(p));
        if (best.empty() || long(w) * h < long(used) * height) best = std::move(placed), used = w, height = h;
        if (width == widest) break;
    }
    if (best.empty() || used > kMaxSide || height > kMaxSide ||
        (long(w) * h - long(used) * height) * 4 < kMinSaved)
        return nullptr;
    pieces = std::move(best);
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, used, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    for (const PackedPiece& p : pieces)
        for (int row = 0; row < p.image.h; ++row) {
            const Uint32* from = &reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                                  (p.image.y + row) * s->pitch)[p.image.x];
            Uint32* to = &reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                                    (p.texY + row) * out->pitch)[p.texX];
            std::copy(from, from + texWidth(p), to);
        }
    layout.pieces = std::move(pieces);
    return out;
}

namespace {

// Calls copy(from, to) for each copy that puts `src` of the packed image (whole when null) on `dst`: a kept
// piece once, a strip side by side across its span, or stretched once across it when `stretchStrips`.
template <class Copy>
void eachCopy(const PackedLayout& layout, int imageW, int imageH, const SDL_Rect* src, const SDL_Rect& dst,
              bool stretchStrips, Copy copy) {
    SDL_Rect whole{0, 0, imageW, imageH};
    const SDL_Rect& s = src ? *src : whole;
    if (s.w <= 0 || s.h <= 0) return;
    float kx = float(dst.w) / float(s.w), ky = float(dst.h) / float(s.h);
    auto toX = [&](int x) { return dst.x + int(std::lround(float(x - s.x) * kx)); };
    auto toY = [&](int y) { return dst.y + int(std::lround(float(y - s.y) * ky)); };
    for (const PackedPiece& p : layout.pieces) {
        int x0 = std::max(s.x, p.image.x), x1 = std::min(s.x + s.w, p.image.x + p.image.w);
        int y0 = std::max(s.y, p.image.y), y1 = std::min(s.y + s.h, p.image.y + p.image.h);
        if (x1 <= x0 || y1 <= y0) continue;
        int dy0 = toY(y0), dy1 = toY(y1);
        if (dy1 <= dy0) continue;
        int texY = p.texY + (y0 - p.image.y);
        auto put = [&](SDL_Rect from, int xa, int xb) {
            SDL_Rect to{toX(xa), dy0, toX(xb) - toX(xa), dy1 - dy0};
            if (to.w > 0) copy(from, to);
        };
        if (!p.strip)
            put({p.texX + (x0 - p.image.x), texY, x1 - x0, y1 - y0}, x0, x1);
        else if (stretchStrips)
            put({p.texX + p.strip / 2 - 1, texY, 2, y1 - y0}, x0, x1);  // two of its alike columns
        else
            for (int xs = x0; xs < x1; xs += p.strip) {
                int xe = std::min(x1, xs + p.strip);
                put({p.texX, texY, xe - xs, y1 - y0}, xs, xe);
            }
    }
}

}  // namespace

void blitPacked(SDL_Surface* packed, const PackedLayout& layout, SDL_Surface* dst, const SDL_Rect& at) {
    eachCopy(layout, at.w, at.h, nullptr, at, false,
             [&](SDL_Rect from, SDL_Rect to) { SDL_BlitSurface(packed, &from, dst, &to); });
}

bool hiddenUnder(const SDL_Rect& r, std::span<const SDL_Rect> boxes) {
    for (const SDL_Rect& b : boxes)
        if (r.x >= b.x && r.y >= b.y && r.x + r.w <= b.x + b.w && r.y + r.h <= b.y + b.h) return true;
    return false;
}

void drawPacked(SDL_Renderer* r, SDL_Texture* texture, const PackedLayout& layout, int imageW, int imageH,
                const SDL_Rect* src, const SDL_Rect& dst, std::span<const SDL_Rect> hiddenBy) {
    // Its strips' columns are all alike: a renderer that scales for free stretches two of them across; the
    // software renderer copies the strip side by side, unscaled.
    SDL_RendererInfo info{};
    bool stretchStrips = SDL_GetRendererInfo(r, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
    eachCopy(layout, imageW, imageH, src, dst, stretchStrips, [&](SDL_Rect from, SDL_Rect to) {
        if (!hiddenUnder(to, hiddenBy)) SDL_RenderCopy(r, texture, &from, &to);
    });
}

}  // namespace qf
