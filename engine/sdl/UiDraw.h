// Draws a laid-out canvas: images (with their fills and button looks) and text labels, in node order.
#pragma once
#include <SDL.h>

#include <functional>
#include <string>

#include "engine/sdl/Draw.h"
#include "engine/sdl/UiLayout.h"
#include "platform/Render.h"

namespace qf {

class SpriteTextures;
class TextCache;
class Image;
class Text;

class UiPainter {
public:
    using SpriteLookup = std::function<const SpriteInfo*(const std::string&)>;
    UiPainter(SDL_Renderer* r, SpriteTextures& textures, TextCache& text, SpriteLookup lookup)
        : renderer_(r), textures_(textures), text_(text), lookup_(std::move(lookup)) {}
    // `canvasToTarget` maps canvas space to render-target pixels.
    void draw(const UiCanvasLayout& layout, const Affine& canvasToTarget);

private:
    void image(const UiNode& n, const Image& img, const Affine& m);
    void text(const UiNode& n, const Text& t, const Affine& m);
    void focusRing(Vec2 min, Vec2 max, const Affine& m, bool round);
    SDL_Renderer* renderer_;
    SpriteTextures& textures_;
    TextCache& text_;
    SpriteLookup lookup_;
    GeometryBatch batch_;
};

// The outline of a radial fill of `amount` (0..1) over [min, max], as a fan around its first point.
std::vector<Vec2> radialFillPolygon(Vec2 min, Vec2 max, int origin, float amount, bool clockwise);

}  // namespace qf
