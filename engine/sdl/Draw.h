// Triangles for SDL_RenderGeometry: textured quads and polygons under an affine map, and thick polylines.
// Local space is y up; the map takes it to render-target pixels (y down).
#pragma once
#include <SDL.h>

#include <vector>

#include "platform/Math.h"

namespace qf {

SDL_Color toSdlColor(Color c);
inline Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

class GeometryBatch {
public:
    // Starts a batch for one texture (nullptr: plain colour).
    void begin(SDL_Texture* texture);
    // The local rectangle [min, max]; uvTopLeft is the texture coordinate at (min.x, max.y).
    void quad(const Affine& m, Vec2 min, Vec2 max, Vec2 uvTopLeft, Vec2 uvBottomRight, SDL_Color c);
    // A convex polygon (a fan around its first point), textured as the rectangle [rmin, rmax] would be.
    void polygon(const Affine& m, const std::vector<Vec2>& points, Vec2 rmin, Vec2 rmax, Vec2 uvTopLeft,
                 Vec2 uvBottomRight, SDL_Color c);
    // A polyline already in target pixels, with a width at each point; miter joins, cut when too sharp.
    void polyline(const std::vector<Vec2>& points, const std::vector<float>& widths, SDL_Color c);
    void flush(SDL_Renderer* r);
    bool empty() const { return indices_.empty(); }
    SDL_Texture* texture() const { return texture_; }

private:
    int vertex(Vec2 p, Vec2 uv, SDL_Color c);
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace qf
