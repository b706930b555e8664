/*
 * Paints a laid-out canvas in two passes that share a list of cover boxes. Planning walks the
 * nodes from last to first, marks those wholly hidden by something drawn later and appends the
 * boxes that large opaque images hide. Drawing then walks from first to last with the same layout,
 * plan and covers, skipping hidden nodes and handing image copies the boxes that lie over them.
 * Node space has y up and target pixels have y down, so an ordinary upright transform has a
 * positive `a` and a negative `d`. Turned or mirrored art goes through the geometry batch instead
 * of a plain copy.
 */
#include "engine/sdl/UiDraw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/sdl/SpriteTextures.h"
#include "engine/sdl/TextCache.h"
#include "engine/sdl/UiScroll.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/UI.h"

namespace qf {

namespace {

float columnLength(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Goes from the centre along the angle until the nearer of the vertical and horizontal sides is
// met. A direction component near zero never meets its side, so it is skipped rather than divided
// by; sine and cosine are never both that small.
Vec2 boundaryPoint(Vec2 c, float hw, float hh, float degrees) {
    float r = degrees * kDeg2Rad;
    Vec2 d{std::cos(r), std::sin(r)};
    float t = 1e30f;
    if (std::fabs(d.x) > 1e-6f) t = std::min(t, hw / std::fabs(d.x));
    if (std::fabs(d.y) > 1e-6f) t = std::min(t, hh / std::fabs(d.y));
    return c + d * t;
}

}  // namespace

// Angles are in degrees, counter-clockwise from the right with y up. For a 100 x 100 box at the
// origin, origin 2, amount 0.25 and clockwise, the sweep runs from 90 to 0 and passes the corner
// at 45, giving (50,50), (50,100), (100,100), (100,50).
std::vector<Vec2> radialFillPolygon(Vec2 min, Vec2 max, int origin, float amount, bool clockwise) {
    Vec2 c = (min + max) * 0.5f;
    float hw = (max.x - min.x) * 0.5f, hh = (max.y - min.y) * 0.5f;
    // Start angles for origins 0 to 3: bottom, right, top, left. Other values are clamped into
    // that range before indexing.
    static const float kStart[4] = {-90, 0, 90, 180};
    float a0 = kStart[std::clamp(origin, 0, 3)];
    float sweep = 360 * clamp(amount, 0, 1) * (clockwise ? -1.0f : 1.0f);
    float a1 = a0 + sweep;
    // Corners lying strictly inside the sweep, in sweep order.
    float phi = std::atan2(hh, hw) * kRad2Deg;
    // A sweep may leave the -180..180 range: a full clockwise one from -90 ends at -450. Each
    // corner angle is therefore tried at several whole turns. The strict comparisons keep a corner
    // that coincides with either end from being added twice.
    std::vector<float> corners;
    for (float base : {phi, 180 - phi, -180 + phi, -phi})
        for (int k = -2; k <= 2; ++k) {
            float a = base + 360.0f * float(k);
            if (clockwise ? (a < a0 && a > a1) : (a > a0 && a < a1)) corners.push_back(a);
        }
    std::sort(corners.begin(), corners.end());
    if (clockwise) std::reverse(corners.begin(), corners.end());
    std::vector<Vec2> pts{c, boundaryPoint(c, hw, hh, a0)};
    for (float a : corners) pts.push_back(boundaryPoint(c, hw, hh, a));
    pts.push_back(boundaryPoint(c, hw, hh, a1));
    return pts;
}

namespace {

struct Box {
    float x0, y0, x1, y1;  // target pixels
    bool inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
};

// The off-diagonal terms are judged relative to the scale, so the test holds for small and large
// canvases alike. Mirrored transforms pass too; callers that cannot take those also check the
// signs of `a` and `d`.
bool upright(const Affine& m) {
    return std::fabs(m.b) <= 1e-4f * std::fabs(m.a) && std::fabs(m.c) <= 1e-4f * std::fabs(m.d);
}

// Two opposite corners are enough only for an upright transform, so callers test that first. The
// min and max put the corners back in order after the y flip.
Box targetBox(const Affine& m, Vec2 mn, Vec2 mx) {
    Vec3 p = m.apply({mn.x, mn.y, 0}), q = m.apply({mx.x, mx.y, 0});
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

// Where a text image `w` x `h` pixels lands in the node's space, as the painter places it: its left and top.
Vec2 textPlace(const UiNode& n, const Text& t, float w, float h) {
    // Alignment counts row by row from the top left: 5 gives column 2 and row 1, that is
    // right-aligned and vertically centred.
    int ha = int(t.alignment) % 3, va = int(t.alignment) / 3;
    float x0 = ha == 0 ? n.min.x : ha == 1 ? (n.min.x + n.max.x - w) * 0.5f : n.max.x - w;
    float top = va == 0 ? n.max.y : va == 1 ? (n.min.y + n.max.y + h) * 0.5f : n.min.y + h;
    return {x0, top};
}

// Everything the node may paint, in target pixels, or false when that is not known (turned, focused).
bool paintedBox(const UiNode& n, const Affine& m, TextCache& text, Box& out) {
    if (!upright(m)) return false;
    // A focused button is drawn larger and a focused slider gets a ring, both reaching past the
    // node's rectangle. Returning false means the node is drawn, which costs time but never loses
    // anything.
    if (auto* b = n.object->getComponent<Button>(); b && b->isFocused()) return false;
    if (auto* sl = n.object->getComponent<Slider>(); sl && sl->isFocused()) return false;
    out = targetBox(m, n.min, n.max);
    if (auto* t = n.object->getComponent<Text>(); t && t->enabled() && !t->text.empty() && t->fontSize > 0) {
        // The label's image as measured, with a margin for the pixel it is moved to land whole.
        float pixelScale = std::sqrt(std::fabs(m.determinant()));
        int px = int(std::lround(float(t->fontSize) * pixelScale)), pw = 0, ph = 0;
        if (pixelScale < 1e-4f || !text.measure(t->text, px, t->bold, pw, ph)) return false;
        float w = float(pw + 2) / pixelScale, h = float(ph + 2) / pixelScale;
        Vec2 at = textPlace(n, *t, w, h);
        // Text may be larger than its node, so the box grows to take in both the rectangle and the
        // label.
        Box tb = targetBox(m, {at.x, at.y - h}, {at.x + w, at.y});
        out = {std::min(out.x0, tb.x0), std::min(out.y0, tb.y0), std::max(out.x1, tb.x1),
               std::max(out.y1, tb.y1)};
    }
    out = {out.x0 - 2, out.y0 - 2, out.x1 + 2, out.y1 + 2};  // whole-pixel rounding
    return true;
}

// The target box the node's art hides for sure, when it is a large plain opaque image drawn upright as
// itself: the opaque inside of its art.
bool coverOf(const UiNode& n, const Affine& m, SpriteTextures& textures,
             const UiPainter::SpriteLookup& lookup, Box& out) {
    // A clipped node may show only in part, and the interior fractions used below run from the top
    // left of unmirrored art.
    if (n.clipped || !upright(m) || m.a <= 0 || m.d >= 0) return false;
    auto* img = n.object->getComponent<Image>();
    // Translucent colour lets what is behind show, and a kept aspect ratio may leave part of the
    // rectangle empty.
    if (!img || !img->enabled() || img->sprite.empty() || img->color.a < 1 || img->preserveAspect)
        return false;
    if (img->fillMethod != FillMethod::None && img->fillAmount < 1) return false;
    // A button's look changes its colour, sprite and size, so its plain image says too little
    // about what it hides.
    if (n.object->getComponent<Button>()) return false;
    Box b = targetBox(m, n.min, n.max);
    int tw = int(std::lround(b.x1 - b.x0)), th = int(std::lround(b.y1 - b.y0));
    if (float(tw) * float(th) < kLayoutWidth * kLayoutHeight / 16) return false;  // only large ones pay off
    const SpriteInfo* info = lookup(img->sprite);
    if (!info) return false;
    SpriteTextures::Interior in = textures.opaqueInterior(*info, tw, th);
    if (in.x1 <= in.x0 || in.y1 <= in.y0) return false;
    float w = b.x1 - b.x0, h = b.y1 - b.y0;
    // The interior is given as fractions of the box: with x from 100 to 500 and `in.x0` at 0.1,
    // the hidden part starts at 140.
    out = {b.x0 + in.x0 * w, b.y0 + in.y0 * h, b.x0 + in.x1 * w, b.y0 + in.y1 * h};
    return true;
}

}  // namespace

UiPainter::Plan UiPainter::plan(const UiCanvasLayout& layout, const Affine& canvasToTarget,
                                std::vector<SDL_Rect>& covers) {
    // Nodes wholly under the opaque inside of a later one (the panels stacked behind the one on top) are
    // not drawn: nothing of them would show, and their art and labels need not be made.
    size_t count = layout.nodes.size();
    Plan p;
    // Nodes that do not show through their clip keep these zeros; drawing skips them by the same
    // test.
    p.hidden.assign(count, 0);
    p.coveredBy.assign(count, 0);
    for (size_t i = count; i-- > 0;) {
        const UiNode& n = layout.nodes[i];
        if (!showsThroughClip(n)) continue;
        Affine m = canvasToTarget * n.toCanvas;
        // Recorded before this node can add its own box, so the count takes in only what is drawn
        // later. Boxes are only ever appended, so these first entries stay valid as the list
        // grows.
        p.coveredBy[i] = covers.size();
        Box painted;
        if (!covers.empty() && paintedBox(n, m, text_, painted)) {
            if (n.clipped) {
                // Nothing of it shows outside its viewport.
                SDL_Rect v = clipInTarget(n, canvasToTarget);
                painted = {std::max(painted.x0, float(v.x)), std::max(painted.y0, float(v.y)),
                           std::min(painted.x1, float(v.x + v.w)), std::min(painted.y1, float(v.y + v.h))};
            }
            // One box must hold the whole painted area; two boxes that hide it only together do
            // not count.
            for (const SDL_Rect& c : covers)
                if (painted.inside({float(c.x), float(c.y), float(c.x + c.w), float(c.y + c.h)})) {
                    p.hidden[i] = 1;
                    break;
                }
        }
        Box cover;
        if (!p.hidden[i] && coverOf(n, m, textures_, lookup_, cover)) {
            // Whole pixels inside it.
            int x0 = int(std::ceil(cover.x0)), y0 = int(std::ceil(cover.y0));
            int x1 = int(std::floor(cover.x1)), y1 = int(std::floor(cover.y1));
            if (x1 > x0 && y1 > y0) covers.push_back({x0, y0, x1 - x0, y1 - y0});
        }
    }
    return p;
}

void UiPainter::draw(const UiCanvasLayout& layout, const Affine& canvasToTarget, const Plan& plan,
                     const std::vector<SDL_Rect>& covers) {
    for (size_t i = 0; i < layout.nodes.size(); ++i) {
        const UiNode& n = layout.nodes[i];
        // Scrolled out of its viewport: not drawn at all; partly out: cut at the viewport's edge.
        if (plan.hidden[i] || !showsThroughClip(n)) continue;
        if (n.clipped) {
            // The clip is set for this node alone and lifted at the end of the loop body, or later
            // nodes would be cut by it too.
            SDL_Rect clip = clipInTarget(n, canvasToTarget);
            SDL_RenderSetClipRect(renderer_, &clip);
        }
        Affine m = canvasToTarget * n.toCanvas;
        // Just the boxes of things drawn after this node. Passing the whole list would also cut it
        // by its own box and by those of nodes beneath it.
        std::span<const SDL_Rect> hiddenBy(covers.data(), std::min(plan.coveredBy[i], covers.size()));
        if (auto* img = n.object->getComponent<Image>(); img && img->enabled()) image(n, *img, m, hiddenBy);
        if (auto* t = n.object->getComponent<Text>(); t && t->enabled()) text(n, *t, m);
        if (auto* s = n.object->getComponent<Slider>(); s && s->isFocused() && s->interactable)
            focusRing(n.min, n.max, m, false);
        if (n.clipped) SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

void UiPainter::image(const UiNode& n, const Image& img, const Affine& m,
                      std::span<const SDL_Rect> hiddenBy) {
    Color col = img.color;
    const std::string* spriteName = &img.sprite;
    // Disabled wins over held, and held over normal. A look without a sprite of its own keeps the
    // image's sprite and changes only the colour.
    if (auto* b = n.object->getComponent<Button>(); b && b->enabled()) {
        if (!b->interactable) {
            col = multiply(col, b->disabledColor);
            if (!b->disabledSprite.empty()) spriteName = &b->disabledSprite;
        } else if (b->isHeld()) {
            col = multiply(col, b->pressedColor);
            if (!b->pressedSprite.empty()) spriteName = &b->pressedSprite;
        } else {
            col = multiply(col, b->normalColor);
        }
    }
    // This comes before the focus ring, so a button whose image is fully transparent gets no ring
    // either.
    if (col.a <= 0) return;
    Vec2 mn = n.min, mx = n.max;
    if (auto* b = n.object->getComponent<Button>(); b && b->isFocused() && b->interactable) {
        // The keyboard's and the pad's choice: a little larger and warmer, inside a ring.
        Vec2 c = (mn + mx) * 0.5f;
        // Scales about the centre, so a 100-wide button becomes 106 wide. These are local copies;
        // the label is still placed in the node's own rectangle.
        mn = c + (mn - c) * 1.06f;
        mx = c + (mx - c) * 1.06f;
        col = multiply(col, Color{1, 0.88f, 0.7f, 1});
        // A round button's art is named so ("ui/button_round"): its ring is round too.
        focusRing(mn, mx, m, spriteName->find("round") != std::string::npos);
    }
    SDL_Texture* tex = nullptr;
    // With no sprite name the texture stays null and the batch below fills a plain coloured shape.
    // A name the lookup does not know draws no art at all.
    if (!spriteName->empty()) {
        const SpriteInfo* info = lookup_(*spriteName);
        if (!info) return;
        if (img.preserveAspect && info->width > 0 && info->height > 0) {
            float w = mx.x - mn.x, h = mx.y - mn.y;
            float aspect = float(info->width) / float(info->height);
            Vec2 c = (mn + mx) * 0.5f;
            // Shrinks the side that is too long and keeps the centre: a square sprite in a 200 x
            // 100 box is drawn 100 x 100, with 50 free on either side.
            if (w / std::max(h, 1e-6f) > aspect)
                w = h * aspect;
            else
                h = w / aspect;
            mn = c - Vec2{w, h} * 0.5f;
            mx = c + Vec2{w, h} * 0.5f;
        }
        // Column lengths give the scale along each axis even when the node is turned, so the art
        // is requested at the size it will have on the target.
        float sx = columnLength(m.a, m.b), sy = columnLength(m.c, m.d);
        int tw = int(std::lround((mx.x - mn.x) * sx)), th = int(std::lround((mx.y - mn.y) * sy));
        if (tw < 1 || th < 1) return;
        float amount = clamp(img.fillAmount, 0, 1);
        bool radialPart = img.fillMethod == FillMethod::Radial360 && amount < 1;
        // Upright and unmirrored (a HUD almost always is): a whole-pixel copy of the image at its size.
        if (!radialPart && std::fabs(m.b) <= 1e-4f * sx && std::fabs(m.c) <= 1e-4f * sy && m.a > 0 &&
            m.d < 0) {
            const SpriteTexture* t = textures_.exact(*info, tw, th, {.tint = toSdlColor(col)});
            if (!t) return;
            Vec3 tl = m.apply({mn.x, mx.y, 0});
            SDL_Rect dst{int(std::lround(tl.x)), int(std::lround(tl.y)), tw, th};
            SDL_Rect src{0, 0, tw, th};
            if (img.fillMethod != FillMethod::None) {
                if (amount <= 0) return;
                if (img.fillMethod == FillMethod::Horizontal) {
                    // Source and destination shrink together, which cuts the art instead of
                    // squeezing it. At 200 pixels and amount 0.25, 50 are kept; origin 1 keeps the
                    // right-hand ones, so both rectangles start 150 further on.
                    int keep = int(std::lround(float(tw) * amount));
                    if (img.fillOrigin == 1) dst.x += tw - keep, src.x = tw - keep;
                    dst.w = src.w = keep;
                } else if (img.fillMethod == FillMethod::Vertical) {
                    int keep = int(std::lround(float(th) * amount));
                    // Target y runs down, so keeping the bottom part means moving the top edge
                    // down by what is dropped. Origin 1 keeps the top and needs no shift.
                    if (img.fillOrigin != 1) dst.y += th - keep, src.y = th - keep;
                    dst.h = src.h = keep;
                }
            }
            if (dst.w <= 0 || dst.h <= 0) return;
            // The source rectangle was worked out in target pixels; this converts it to the
            // texture's own size, which may differ.
            float kx = float(t->width) / float(tw), ky = float(t->height) / float(th);
            src = {int(std::lround(float(src.x) * kx)), int(std::lround(float(src.y) * ky)),
                   int(std::lround(float(src.w) * kx)), int(std::lround(float(src.h) * ky))};
            copyTexture(renderer_, *t, &src, dst, toSdlColor(col), hiddenBy);
            return;
        }
        const SpriteTexture* t = textures_.exact(*info, tw, th, {.whole = true});
        if (!t) return;
        tex = t->texture;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    SDL_Color c = toSdlColor(col);
    Vec2 uv0{0, 0}, uv1{1, 1};
    float amount = clamp(img.fillAmount, 0, 1);
    // An empty fill draws nothing. The plain-copy path has its own test, so this one serves
    // turned, mirrored and untextured images.
    if (img.fillMethod != FillMethod::None && amount <= 0) return;
    batch_.begin(tex);
    switch (img.fillMethod) {
        case FillMethod::None:
            break;
        case FillMethod::Horizontal:
            if (img.fillOrigin == 1) {
                // The edge and its texture coordinate move by the same share, so the visible part
                // of the art stays where it would be in the full image.
                mn.x = mx.x - (mx.x - mn.x) * amount;
                uv0.x = 1 - amount;
            } else {
                mx.x = mn.x + (mx.x - mn.x) * amount;
                uv1.x = amount;
            }
            break;
        case FillMethod::Vertical:
            if (img.fillOrigin == 1) {
                // Texture v runs down while node y runs up, so raising the lower edge goes with
                // lowering `uv1.y`, and the other branch pairs `mx.y` with `uv0.y`.
                mn.y = mx.y - (mx.y - mn.y) * amount;
                uv1.y = amount;
            } else {
                mx.y = mn.y + (mx.y - mn.y) * amount;
                uv0.y = 1 - amount;
            }
            break;
        case FillMethod::Radial360:
            if (amount < 1) {
                // The full rectangle and texture range go along with the outline, so the art is
                // not rescaled to the wedge. A full radial fill leaves the switch and is drawn as
                // a plain quad.
                batch_.polygon(m, radialFillPolygon(mn, mx, img.fillOrigin, amount, img.fillClockwise), mn,
                               mx, uv0, uv1, c);
                batch_.flush(renderer_);
                return;
            }
            break;
    }
    batch_.quad(m, mn, mx, uv0, uv1, c);
    batch_.flush(renderer_);
}

void UiPainter::focusRing(Vec2 mn, Vec2 mx, const Affine& m, bool round) {
    // A rounded frame a little outside the button: dark under light, readable on any backdrop.
    float sx = columnLength(m.a, m.b), sy = columnLength(m.c, m.d);
    if (sx < 1e-4f || sy < 1e-4f) return;
    // Node units, not pixels. The wider stroke below reaches 7 to each side of this line, leaving
    // a gap of about 4 round the control at even scale.
    mn = mn - Vec2{11, 11};
    mx = mx + Vec2{11, 11};
    float w = mx.x - mn.x, h = mx.y - mn.y;
    std::vector<Vec2> pts;
    if (round) {
        Vec2 c = (mn + mx) * 0.5f;
        float r = std::max(w, h) * 0.5f;
        // 41 points at 9 degree steps; the last falls on the first and closes the ring.
        for (int i = 0; i <= 40; ++i) {
            float a = (float(i) * 9 + 90) * kDeg2Rad;
            pts.push_back(c + Vec2{std::cos(a) * r, std::sin(a) * r});
        }
    } else {
        // The radius is held to half the shorter side, so that neighbouring corner arcs cannot
        // overlap on a small control.
        float rx = std::min(22.0f, std::min(w, h) * 0.5f), ry = rx;
        // The outline starts and ends in the middle of the top edge, so the seam lies on a
        // straight run and not in a corner.
        Vec2 mid{(mn.x + mx.x) * 0.5f, mx.y};
        pts.push_back(mid);
        const Vec2 centres[4] = {
            {mx.x - rx, mx.y - ry}, {mx.x - rx, mn.y + ry}, {mn.x + rx, mn.y + ry}, {mn.x + rx, mx.y - ry}};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i <= 6; ++i) {
                // Goes clockwise from the top right: corner 0 turns from 90 to 0 degrees, corner 1
                // from 0 to -90, and so on in steps of 15. The centres are listed in that same
                // order.
                float a = (90 - 90 * float(k) - 15 * float(i)) * kDeg2Rad;
                pts.push_back(centres[k] + Vec2{std::cos(a) * rx, std::sin(a) * ry});
            }
        pts.push_back(mid);
    }
    std::vector<Vec2> px;
    for (Vec2 p : pts) {
        Vec3 q = m.apply({p.x, p.y, 0});
        px.push_back({q.x, q.y});
    }
    // The points are already in target pixels, so the stroke widths must be scaled as well. The
    // smaller scale keeps the ring from growing heavy when the axes differ.
    float unit = std::min(sx, sy);
    batch_.begin(nullptr);
    // The dark stroke goes first and is twice as wide; the light one on top leaves 3.5 units of it
    // showing on each side.
    batch_.polyline(px, std::vector<float>(px.size(), 14 * unit), toSdlColor({0.22f, 0.1f, 0.03f, 0.95f}));
    batch_.flush(renderer_);
    batch_.begin(nullptr);
    batch_.polyline(px, std::vector<float>(px.size(), 7 * unit), toSdlColor({1, 1, 0.9f, 1}));
    batch_.flush(renderer_);
}

void UiPainter::text(const UiNode& n, const Text& t, const Affine& m) {
    if (t.text.empty() || t.color.a <= 0 || t.fontSize <= 0) return;
    // The square root of the area scale serves as one scale for both axes: an upright transform
    // with `a` 2 and `d` -2 has determinant -4 and gives 2.
    float pixelScale = std::sqrt(std::fabs(m.determinant()));
    if (pixelScale < 1e-4f) return;
    int px = int(std::lround(float(t.fontSize) * pixelScale));
    if (px < 1) return;
    SDL_Color c = toSdlColor(t.color);
    const TextCache::Entry* e = text_.get(t.text, px, t.bold, int(t.alignment) % 3, c);
    if (!e) return;
    // The image is measured in target pixels, while the placement works in node units, hence the
    // division.
    float w = float(e->width) / pixelScale, hgt = float(e->height) / pixelScale;
    auto [x0, top] = textPlace(n, t, w, hgt);
    SDL_SetTextureColorMod(e->texture, 255, 255, 255);  // the colour is in the glyphs
    SDL_SetTextureAlphaMod(e->texture, c.a);
    // Unturned: land on whole pixels, so that the glyphs stay sharp; upright too, a plain copy.
    if (std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f) {
        Vec3 tl = m.apply({x0, top, 0});
        if (m.a > 0 && m.d < 0) {
            Vec3 br = m.apply({x0 + w, top - hgt, 0});
            SDL_Rect dst{int(std::lround(tl.x)), int(std::lround(tl.y)), int(std::lround(br.x - tl.x)),
                         int(std::lround(br.y - tl.y))};
            if (dst.w > 0 && dst.h > 0) SDL_RenderCopy(renderer_, e->texture, nullptr, &dst);
            return;
        }
        // The pixel correction is turned back into node units: with `tl.x` at 10.3 and `m.a` at
        // -2, `x0` gains 0.15, which moves the image by -0.3 pixels to 10. This works per axis
        // only because the transform is unturned.
        x0 += (std::round(tl.x) - tl.x) / m.a;
        top += (std::round(tl.y) - tl.y) / m.d;
    }
    batch_.begin(e->texture);
    batch_.quad(m, {x0, top - hgt}, {x0 + w, top}, {0, 0}, {1, 1}, {255, 255, 255, c.a});
    batch_.flush(renderer_);
}

}  // namespace qf
