// Draws a laid-out canvas: images (with their fills and button looks) and text labels, in node order.
#pragma once
#include <SDL.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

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
    // Which nodes of a canvas need not be drawn, and what hides the rest in part.
    struct Plan {
        std::vector<char> hidden;       // wholly under the opaque inside of something drawn later
        std::vector<size_t> coveredBy;  // the first so many boxes of the covers hide parts of it
    };
    // From the last node back: notes the nodes wholly under a box of `covers` (what the canvases drawn
    // after this one hide for sure) or under the opaque inside of a later large image of this canvas, and
    // adds the boxes this canvas hides to `covers`. `canvasToTarget` maps canvas space to target pixels.
    Plan plan(const UiCanvasLayout& layout, const Affine& canvasToTarget, std::vector<SDL_Rect>& covers);
    void draw(const UiCanvasLayout& layout, const Affine& canvasToTarget, const Plan& plan,
              const std::vector<SDL_Rect>& covers);

private:
    void image(const UiNode& n, const Image& img, const Affine& m, std::span<const SDL_Rect> hiddenBy);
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
