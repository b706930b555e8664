#include "engine/sdl/Draw.h"

#include <cmath>

namespace qf {

namespace {

// The software renderer (headless runs, windows without a GPU) draws only whole pixels, and it draws an
// axis-aligned quad as a rectangle whose position and size it truncates each on its own: two quads meeting at
// a fractional x then leave an empty column between them (every few tiles of a tiled sprite). Corners on
// whole pixels keep shared edges shared.
bool wholePixelsOnly(SDL_Renderer* r) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

SDL_Color toSdlColor(Color c) {
    auto ch = [](float v) { return Uint8(std::lround(clamp(v, 0, 1) * 255)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

void GeometryBatch::begin(SDL_Texture* texture) {
    texture_ = texture;
    vertices_.clear();
    indices_.clear();
}

int GeometryBatch::vertex(Vec2 p, Vec2 uv, SDL_Color c) {
    vertices_.push_back({{p.x, p.y}, c, {uv.x, uv.y}});
    return int(vertices_.size()) - 1;
}

void GeometryBatch::quad(const Affine& m, Vec2 min, Vec2 max, Vec2 uv0, Vec2 uv1, SDL_Color c) {
    auto at = [&](float x, float y) {
        Vec3 p = m.apply({x, y, 0});
        return Vec2{p.x, p.y};
    };
    int a = vertex(at(min.x, max.y), {uv0.x, uv0.y}, c);
    int b = vertex(at(max.x, max.y), {uv1.x, uv0.y}, c);
    int d = vertex(at(max.x, min.y), {uv1.x, uv1.y}, c);
    int e = vertex(at(min.x, min.y), {uv0.x, uv1.y}, c);
    indices_.insert(indices_.end(), {a, b, d, a, d, e});
}

void GeometryBatch::polygon(const Affine& m, const std::vector<Vec2>& pts, Vec2 rmin, Vec2 rmax, Vec2 uv0,
                            Vec2 uv1, SDL_Color c) {
    if (pts.size() < 3) return;
    float w = rmax.x - rmin.x, h = rmax.y - rmin.y;
    int first = int(vertices_.size());
    for (Vec2 p : pts) {
        float tx = w != 0 ? (p.x - rmin.x) / w : 0;
        float ty = h != 0 ? (rmax.y - p.y) / h : 0;
        Vec3 q = m.apply({p.x, p.y, 0});
        vertex({q.x, q.y}, {uv0.x + (uv1.x - uv0.x) * tx, uv0.y + (uv1.y - uv0.y) * ty}, c);
    }
    for (int i = 1; i + 1 < int(pts.size()); ++i)
        indices_.insert(indices_.end(), {first, first + i, first + i + 1});
}

void GeometryBatch::polyline(const std::vector<Vec2>& pts, const std::vector<float>& widths, SDL_Color c) {
    size_t n = pts.size();
    if (n < 2) return;
    auto normalOf = [](Vec2 a, Vec2 b) {
        Vec2 d = normalize(b - a);
        return Vec2{-d.y, d.x};
    };
    int first = int(vertices_.size());
    for (size_t i = 0; i < n; ++i) {
        Vec2 nPrev = i > 0 ? normalOf(pts[i - 1], pts[i]) : Vec2{};
        Vec2 nNext = i + 1 < n ? normalOf(pts[i], pts[i + 1]) : Vec2{};
        Vec2 normal = i == 0 ? nNext : i + 1 == n ? nPrev : normalize(nPrev + nNext);
        if (normal == Vec2{}) normal = i > 0 ? nPrev : nNext;
        // Miter: lengthen the offset so that both segments keep their width, up to twice the width.
        float scale = 1;
        if (i > 0 && i + 1 < n) {
            float cosHalf = dot(normal, nNext);
            scale = cosHalf > 0.5f ? 1 / cosHalf : 2;
        }
        Vec2 off = normal * (widths[i] * 0.5f * scale);
        vertex(pts[i] + off, {0, 0}, c);
        vertex(pts[i] - off, {0, 0}, c);
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        int a = first + int(2 * i);
        indices_.insert(indices_.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
}

void GeometryBatch::flush(SDL_Renderer* r) {
    if (!indices_.empty()) {
        if (wholePixelsOnly(r))
            for (SDL_Vertex& v : vertices_) v.position = {std::round(v.position.x), std::round(v.position.y)};
        SDL_RenderGeometry(r, texture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                           int(indices_.size()));
    }
    vertices_.clear();
    indices_.clear();
}

}  // namespace qf
