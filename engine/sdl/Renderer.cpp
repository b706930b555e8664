#include "engine/sdl/Renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/EngineCore.h"
#include "engine/sdl/BackgroundComposite.h"
#include "engine/sdl/CameraView.h"
#include "engine/sdl/SpriteLibrary.h"
#include "engine/sdl/SpriteQuad.h"
#include "engine/sdl/SpriteTextures.h"
#include "engine/sdl/TextCache.h"
#include "engine/sdl/UiDraw.h"
#include "engine/sdl/UiLayout.h"
#include "engine/sdl/Window.h"
#include "platform/Camera.h"
#include "platform/DrawPose.h"
#include "platform/Input.h"
#include "platform/Particles.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace qf {

namespace {

float columnLength(float x, float y) {
    return std::sqrt(x * x + y * y);
}

Color lerpColor(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

struct WorldItem {
    int layer = 0, order = 0;
    SpriteRenderer* sprite = nullptr;
    LineRenderer* line = nullptr;
    ParticleSystem* particles = nullptr;
};

void collect(Object& o, std::vector<WorldItem>& out) {
    if (!o.activeInHierarchy() || o.isRemoved()) return;
    for (auto& c : o.components()) {
        if (!c->enabled()) continue;
        WorldItem item;
        if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) {
            item = {s->sortingLayer, s->sortingOrder, s, nullptr, nullptr};
        } else if (auto* l = dynamic_cast<LineRenderer*>(c.get())) {
            item = {l->sortingLayer, l->sortingOrder, nullptr, l, nullptr};
        } else if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) {
            item = {p->sortingLayer, p->sortingOrder, nullptr, nullptr, p};
        } else {
            continue;
        }
        out.push_back(item);
    }
    for (size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i), out);
}

// The leading run of background sprites that ride on the camera object, as composite layers: each one's
// place taken from its pose relative to the camera (exact, where its world pose far from the origin would
// round differently frame to frame). Sets `count` to how many items they are.
std::vector<BackgroundComposite::Layer> cameraLayers(EngineCore& e, const std::vector<WorldItem>& items,
                                                     const CameraView& view, size_t& count) {
    std::vector<BackgroundComposite::Layer> out;
    count = 0;
    if (!e.hasCamera()) return out;
    const Object* camera = &e.camera().object();
    float k = view.pixelsPerUnit();
    Affine cameraToTarget;
    cameraToTarget.a = k;
    cameraToTarget.d = -k;
    cameraToTarget.tx = kLayoutWidth * 0.5f;
    cameraToTarget.ty = kLayoutHeight * 0.5f;
    for (const WorldItem& item : items) {
        const SpriteRenderer* s = item.sprite;
        if (!s || item.layer >= SortingLayer::kDefault || s->drawMode != SpriteDrawMode::Simple) break;
        const SpriteInfo* info = s->info();
        if (!info || s->color.a <= 0) break;
        Affine rel;
        const Object* o = &s->object();
        for (; o && o != camera; o = o->parent())
            rel = Affine::trs(o->localPosition(), o->localRotation(), o->localScale()) * rel;
        if (!o) break;
        Affine m = cameraToTarget * rel;
        if (std::fabs(m.b) > 1e-4f * std::fabs(m.a) || std::fabs(m.c) > 1e-4f * std::fabs(m.d)) break;
        SpriteQuad q = spriteQuad(*info, *s);
        Vec3 p0 = m.apply({q.min.x, q.min.y, 0}), p1 = m.apply({q.max.x, q.max.y, 0});
        BackgroundComposite::Layer l;
        l.info = info;
        l.mirrorX = (p0.x > p1.x) != q.mirrorX;
        l.mirrorY = (p1.y > p0.y) != q.mirrorY;
        l.rect = {int(std::lround(std::min(p0.x, p1.x))), int(std::lround(std::min(p0.y, p1.y))),
                  int(std::lround(q.tile.x * std::fabs(m.a))), int(std::lround(q.tile.y * std::fabs(m.d)))};
        if (l.rect.w < 1 || l.rect.h < 1) break;
        l.color = toSdlColor(s->color);
        out.push_back(l);
        ++count;
    }
    return out;
}

constexpr int kTileBudget = 20000;  // a mistyped size should not hang the frame

bool onTarget(int x0, int y0, int x1, int y1) {
    return x1 > 0 && y1 > 0 && x0 < int(kLayoutWidth) && y0 < int(kLayoutHeight);
}

}  // namespace

bool RenderSystem::drawUpright(SDL_Renderer* r, const SpriteInfo& info, const SpriteRenderer& s,
                               const SpriteQuad& q, const Affine& m, SDL_Color c,
                               std::span<const SDL_Rect> covers) {
    // Upright (unturned, perhaps mirrored): whole-pixel copies of an image rasterised at the size it lands
    // on, which the software renderer does without filtering and, for opaque art, without blending.
    float sx = std::fabs(m.a), sy = std::fabs(m.d);
    if (std::fabs(m.b) > 1e-4f * sx || std::fabs(m.c) > 1e-4f * sy) return false;
    Vec3 p0 = m.apply({q.min.x, q.min.y, 0}), p1 = m.apply({q.max.x, q.max.y, 0});
    // Which way the image runs on the target: its top row at the local top unless flipped.
    bool mirrorX = (p0.x > p1.x) != q.mirrorX;
    bool mirrorY = (p1.y > p0.y) != q.mirrorY;
    int x0 = int(std::lround(std::min(p0.x, p1.x))), x1 = int(std::lround(std::max(p0.x, p1.x)));
    int y0 = int(std::lround(std::min(p0.y, p1.y))), y1 = int(std::lround(std::max(p0.y, p1.y)));
    int tw = int(std::lround(q.tile.x * sx)), th = int(std::lround(q.tile.y * sy));
    if (tw < 1 || th < 1 || x1 <= x0 || y1 <= y0) return true;  // under a pixel: nothing to see
    if (s.drawMode == SpriteDrawMode::Simple) {
        if (!onTarget(x0, y0, x0 + tw, y0 + th)) return true;
        if (const SpriteTexture* t =
                textures_->exact(info, tw, th, {.mirrorX = mirrorX, .mirrorY = mirrorY, .tint = c}))
            copyTexture(r, *t, nullptr, {x0, y0, tw, th}, c, covers);
        return true;
    }
    if (mirrorX || mirrorY) return false;
    if (!onTarget(x0, y0, x1, y1)) return true;
    // Tiles one whole pixel wider than they land (ceil), each at its own rounded place: neighbours overlap
    // by at most a pixel instead of drifting off the pattern, and every copy is unscaled. Tiled from the
    // bottom-left corner: the last column shows the left part of the image, the top row the bottom part.
    float tileW = q.tile.x * sx, tileH = q.tile.y * sy;
    tw = int(std::ceil(tileW - 0.01f));
    th = int(std::ceil(tileH - 0.01f));
    const SpriteTexture* t = textures_->exact(info, tw, th, {.tint = c});
    if (!t) return true;
    float left = std::min(p0.x, p1.x), bottomF = std::max(p0.y, p1.y);
    float kx = float(t->width) / float(tw), ky = float(t->height) / float(th);  // a bitmap keeps its size
    int budget = kTileBudget;
    for (int j = 0; budget > 0; ++j) {
        int bottom = int(std::lround(bottomF - float(j) * tileH));
        if (bottom <= y0) break;
        int h = std::min(th, bottom - y0);
        if (bottom - h >= int(kLayoutHeight) || bottom <= 0) continue;
        for (int i = 0; --budget > 0; ++i) {
            int x = int(std::lround(left + float(i) * tileW));
            if (x >= x1 || x >= int(kLayoutWidth)) break;
            int w = std::min(tw, x1 - x);
            if (x + w <= 0) continue;
            SDL_Rect src{0, int(std::lround(float(th - h) * ky)), int(std::lround(float(w) * kx)),
                         int(std::lround(float(h) * ky))};
            copyTexture(r, *t, &src, {x, bottom - h, w, h}, c, covers);
        }
    }
    return true;
}

RenderSystem::RenderSystem(EngineCore& engine) : engine_(engine) {}

RenderSystem::RenderSystem(EngineCore& engine, std::unique_ptr<Window> window)
    : engine_(engine), window_(std::move(window)) {}

RenderSystem::~RenderSystem() {
    // Textures go before the renderer that made them.
    composite_.reset();
    textures_.reset();
    text_.reset();
    if (offscreen_) SDL_DestroyRenderer(offscreen_);
    if (surface_) SDL_FreeSurface(surface_);
    window_.reset();
}

void RenderSystem::addOverlay(std::function<void(SDL_Renderer*)> overlay) {
    overlays_.push_back(std::move(overlay));
}

const SpriteInfo* RenderSystem::sprite(const std::string& name) {
    const SpriteInfo* info = nullptr;
    if (auto* lib = engine_.system<SpriteLibrary>()) {
        info = lib->find(name);
    } else {
        if (!ownManifestLoaded_) {
            ownManifestLoaded_ = true;
            loadSpriteManifest(engine_.contentDir(), ownManifest_);
        }
        auto it = ownManifest_.find(name);
        if (it != ownManifest_.end()) info = &it->second;
    }
    if (!info && reported_.insert(name).second)
        engine_.log().engineError("unknown sprite \"" + name + "\" (not in sprites/sprites.json)");
    return info;
}

void RenderSystem::ensureCaches(SDL_Renderer* r) {
    if (cachesFor_ == r && textures_) return;
    composite_.reset();
    preparedScene_ = -2;
    textures_ = std::make_unique<SpriteTextures>(r, engine_.contentDir() + "/sprites", engine_.log());
    text_ = std::make_unique<TextCache>(r, QF_FONT_FILE, engine_.log());
    cachesFor_ = r;
}

bool RenderSystem::ensureOffscreen() {
    if (offscreen_) return true;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, int(kLayoutWidth), int(kLayoutHeight), 32,
                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return false;
    offscreen_ = SDL_CreateSoftwareRenderer(surface_);
    return offscreen_ != nullptr;
}

void RenderSystem::render(EngineCore&) {
    if (!window_) return;
    if (!window_->renderer() && !openWindow()) return;
    SDL_Renderer* r = window_->renderer();
    SDL_SetRenderTarget(r, window_->target());
    drawFrame(r);
    window_->present();
}

SDL_Surface* RenderSystem::drawOffscreen() {
    if (!ensureOffscreen()) return nullptr;
    drawFrame(offscreen_);
    return surface_;
}

std::string RenderSystem::screenshot(const std::string& path) {
    SDL_Surface* s = nullptr;
    bool owned = false;
    if (window_) {
        s = window_->readPixels();
        owned = true;
    } else {
        s = drawOffscreen();
    }
    if (!s) return "cannot write " + path + ": " + SDL_GetError();
    int rc = IMG_SavePNG(s, path.c_str());
    if (owned) SDL_FreeSurface(s);
    if (rc != 0) return "cannot write " + path + ": " + IMG_GetError();
    return {};
}

void RenderSystem::addWorldOverlay(std::function<void(SDL_Renderer*)> overlay) {
    worldOverlays_.push_back(std::move(overlay));
}

Affine RenderSystem::worldToTarget() const {
    Affine m = CameraView::of(engine_).worldToTarget();
    if (shakeReach_ > 0) {
        // Grown about the centre by the reach on the short side (more on the long one).
        float z = 1 + 2 * shakeReach_ / std::min(kLayoutWidth, kLayoutHeight);
        float cx = kLayoutWidth * 0.5f, cy = kLayoutHeight * 0.5f;
        m.a *= z, m.b *= z, m.c *= z, m.d *= z;
        m.tx = cx + (m.tx - cx) * z;
        m.ty = cy + (m.ty - cy) * z;
    }
    m.tx += worldShake_.x;
    m.ty += worldShake_.y;
    return m;
}

void RenderSystem::drawScene(SDL_Renderer* r) {
    // The canvases are planned first, from the top one down: what a large opaque image of theirs hides
    // (a menu's panel over the backdrop) is not drawn beneath it.
    UiPainter painter(r, *textures_, *text_, [this](const std::string& n) { return sprite(n); });
    struct Planned {
        UiCanvasLayout layout;
        Affine toTarget;
        UiPainter::Plan plan;
    };
    std::vector<Planned> canvases;
    for (Canvas* c : rootCanvases(engine_)) {
        UiCanvasLayout l = layoutCanvas(*c);
        Affine m =
            l.world ? worldToTarget() * drawCorrection(c->object()) * l.canvasToWorld : layoutToTarget();
        canvases.push_back({std::move(l), m, {}});
    }
    std::vector<SDL_Rect> covers;
    for (size_t k = canvases.size(); k-- > 0;)
        canvases[k].plan = painter.plan(canvases[k].layout, canvases[k].toTarget, covers);

    drawWorld(r, covers);
    auto worldOverlays = worldOverlays_;
    for (auto& o : worldOverlays) o(r);
    for (const Planned& c : canvases) painter.draw(c.layout, c.toTarget, c.plan, covers);
}

bool RenderSystem::openWindow() {
    if (!windowError_.empty()) return false;
    // Making the renderer takes long (a software GL most of all), and rasterising the first frame's images
    // and texts too: the pass that notes them runs first, with no renderer, and they are rasterised on other
    // threads while this one makes the window.
    ensureCaches(nullptr);
    preparedScene_ = engine_.sceneIndex();
    textures_->beginCollecting();
    drawScene(nullptr);
    textures_->startRasterising();
    text_->startRendering();
    bool made = window_->create(windowError_);
    text_->finishRendering();
    textures_->finishRasterising();
    dropLeftovers_ = true;
    if (!made) return false;
    SDL_Renderer* r = window_->renderer();
    textures_->setRenderer(r);
    text_->setRenderer(r);
    cachesFor_ = r;
    return true;
}

void RenderSystem::drawFrame(SDL_Renderer* r) {
    ensureCaches(r);
    if (preparedScene_ != engine_.sceneIndex()) {
        // A scene's first frame: a pass that only notes the images it needs, rasterised together on
        // several threads, instead of one after another as the draws meet them.
        preparedScene_ = engine_.sceneIndex();
        composite_.reset();
        textures_->beginPass();
        textures_->beginCollecting();
        drawScene(r);
        // The last scene's art that this one does not draw goes before this one's is made.
        textures_->dropStale();
        textures_->rasteriseCollected();
        drawScene(r);
        textures_->dropUnused();
        SpriteTextures::releaseFreed();
    } else {
        drawScene(r);
        // The images and texts made ahead of the window that its first frame did not take.
        if (std::exchange(dropLeftovers_, false)) {
            textures_->dropUnused();
            text_->dropUnused();
            SpriteTextures::releaseFreed();
        }
    }
    auto overlays = overlays_;
    for (auto& o : overlays) o(r);
    text_->endFrame();
    textures_->endFrame();
    ++framesDrawn_;
}

void RenderSystem::drawWorld(SDL_Renderer* r, std::span<const SDL_Rect> covers) {
    std::vector<WorldItem> items;
    for (auto& root : engine_.roots()) collect(*root, items);
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });
    CameraView view = CameraView::of(engine_);
    Affine toTarget = worldToTarget();
    float k = view.pixelsPerUnit();

    // The layers riding on the camera come first; composed, they also stand for the clear.
    SDL_Color bg = toSdlColor(view.background);
    size_t first = 0;
    std::vector<BackgroundComposite::Layer> layers = cameraLayers(engine_, items, view, first);
    if (layers.size() < 2 ||
        !composite_.draw(r, *textures_, int(kLayoutWidth), int(kLayoutHeight), bg, layers, covers)) {
        // While collecting, the layers were asked for as images to compose: not as textures too.
        if (layers.size() < 2 || !textures_->collecting()) first = 0;
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(r);
    }
    // Plain-colour geometry blends by the draw mode; textures carry their own.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);

    for (size_t i = first; i < items.size(); ++i) {
        const WorldItem& item = items[i];
        if (SpriteRenderer* s = item.sprite) {
            const SpriteInfo* info = s->info();
            if (!info || s->color.a <= 0) continue;
            Affine m = toTarget * drawnMatrix(s->object());
            SpriteQuad q = spriteQuad(*info, *s);
            SDL_Color c = toSdlColor(s->color);
            if (drawUpright(r, *info, *s, q, m, c, covers)) continue;
            // Turned: triangles, from an image rasterised at the size one tile lands on.
            int tw = int(std::lround(q.tile.x * columnLength(m.a, m.b)));
            int th = int(std::lround(q.tile.y * columnLength(m.c, m.d)));
            const SpriteTexture* t = textures_->exact(*info, tw, th, {.whole = true});
            if (!t) continue;
            SDL_Texture* tex = t->texture;
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            Vec2 uv0{q.mirrorX ? 1.0f : 0.0f, q.mirrorY ? 1.0f : 0.0f};
            Vec2 uv1{q.mirrorX ? 0.0f : 1.0f, q.mirrorY ? 0.0f : 1.0f};
            batch_.begin(tex);
            if (s->drawMode == SpriteDrawMode::Simple) {
                batch_.quad(m, q.min, q.max, uv0, uv1, c);
            } else if (q.tile.x > 0 && q.tile.y > 0) {
                int budget = kTileBudget;
                for (float y = q.min.y; y < q.max.y - 1e-5f && budget > 0; y += q.tile.y) {
                    float y1 = std::min(y + q.tile.y, q.max.y), fy = (y1 - y) / q.tile.y;
                    for (float x = q.min.x; x < q.max.x - 1e-5f && --budget > 0; x += q.tile.x) {
                        float x1 = std::min(x + q.tile.x, q.max.x), fx = (x1 - x) / q.tile.x;
                        batch_.quad(m, {x, y}, {x1, y1}, {uv0.x, uv1.y + (uv0.y - uv1.y) * fy},
                                    {uv0.x + (uv1.x - uv0.x) * fx, uv1.y}, c);
                    }
                }
            }
            batch_.flush(r);
        } else if (LineRenderer* l = item.line) {
            std::vector<Vec3> pts = l->worldPoints();
            if (pts.size() < 2 || l->color.a <= 0) continue;
            if (!l->useWorldSpace) {
                Affine corr = drawCorrection(l->object());
                for (Vec3& q : pts) q = corr.apply(q);
            }
            std::vector<Vec2> px;
            std::vector<float> along{0};
            for (size_t i = 0; i < pts.size(); ++i) {
                Vec3 p = toTarget.apply({pts[i].x, pts[i].y, 0});
                px.push_back({p.x, p.y});
                if (i > 0) along.push_back(along.back() + distance(pts[i].xy(), pts[i - 1].xy()));
            }
            std::vector<float> widths;
            for (float a : along) {
                float t = along.back() > 0 ? a / along.back() : 0;
                widths.push_back(lerp(l->startWidth, l->endWidth, t) * k);
            }
            batch_.begin(nullptr);
            batch_.polyline(px, widths, toSdlColor(l->color));
            batch_.flush(r);
        } else if (ParticleSystem* p = item.particles) {
            if (p->particles().empty()) continue;
            SDL_Texture* tex = nullptr;
            float aspect = 1;
            if (p->sprite.empty()) {
                tex = textures_->softDot();
            } else if (const SpriteInfo* info = sprite(p->sprite)) {
                aspect = float(info->height) / float(info->width);
                tex = textures_->get(*info, std::max(p->startSize, p->endSize) * k / float(info->width));
            }
            if (!tex) continue;
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            Affine m = drawnMatrix(p->object());
            batch_.begin(tex);
            for (const ParticleSystem::Particle& q : p->particles()) {
                float t = clamp(q.age / q.lifetime, 0, 1);
                float size = lerp(p->startSize, p->endSize, t);
                Vec3 wp = p->worldSpace ? q.position : m.apply(q.position);
                Affine pm = toTarget * Affine::trs(wp, 0, {1, 1, 1});
                Vec2 half{size * 0.5f, size * aspect * 0.5f};
                batch_.quad(pm, -half, half, {0, 0}, {1, 1},
                            toSdlColor(lerpColor(p->startColor, p->endColor, t)));
            }
            batch_.flush(r);
        }
    }
}

}  // namespace qf
