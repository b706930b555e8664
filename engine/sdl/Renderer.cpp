#include "engine/sdl/Renderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/sdl/CameraView.h"
#include "engine/sdl/SpriteLibrary.h"
#include "engine/sdl/SpriteQuad.h"
#include "engine/sdl/SpriteTextures.h"
#include "engine/sdl/TextCache.h"
#include "engine/sdl/UiDraw.h"
#include "engine/sdl/UiLayout.h"
#include "engine/sdl/Window.h"
#include "platform/DrawPose.h"
#include "platform/Engine.h"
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

}  // namespace

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {}

RenderSystem::RenderSystem(Engine& engine, std::unique_ptr<Window> window)
    : engine_(engine), window_(std::move(window)) {}

RenderSystem::~RenderSystem() {
    // Textures go before the renderer that made them.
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
        engine_.log().error("unknown sprite \"" + name + "\" (not in sprites/sprites.json)");
    return info;
}

void RenderSystem::ensureCaches(SDL_Renderer* r) {
    if (cachesFor_ == r && textures_) return;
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

void RenderSystem::render(Engine&) {
    if (!window_) return;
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

void RenderSystem::drawFrame(SDL_Renderer* r) {
    ensureCaches(r);
    CameraView view = CameraView::of(engine_);
    SDL_Color bg = toSdlColor(view.background);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(r);
    // Plain-colour geometry blends by the draw mode; textures carry their own.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    drawWorld(r);

    UiPainter painter(r, *textures_, *text_, [this](const std::string& n) { return sprite(n); });
    for (Canvas* c : rootCanvases(engine_)) {
        UiCanvasLayout l = layoutCanvas(*c);
        painter.draw(l, l.world ? view.worldToTarget() * drawCorrection(c->object()) * l.canvasToWorld
                                : layoutToTarget());
    }
    auto overlays = overlays_;
    for (auto& o : overlays) o(r);
    text_->endFrame();
    ++framesDrawn_;
}

void RenderSystem::drawWorld(SDL_Renderer* r) {
    std::vector<WorldItem> items;
    for (auto& root : engine_.roots()) collect(*root, items);
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });
    CameraView view = CameraView::of(engine_);
    Affine toTarget = view.worldToTarget();
    float k = view.pixelsPerUnit();

    for (const WorldItem& item : items) {
        if (SpriteRenderer* s = item.sprite) {
            const SpriteInfo* info = s->info();
            if (!info || s->color.a <= 0) continue;
            Affine m = toTarget * drawnMatrix(s->object());
            float scale = std::max(columnLength(m.a, m.b), columnLength(m.c, m.d)) / info->pixelsPerUnit;
            SDL_Texture* tex = textures_->get(*info, scale);
            if (!tex) continue;
            SpriteQuad q = spriteQuad(*info, *s);
            Vec2 uv0{q.mirrorX ? 1.0f : 0.0f, q.mirrorY ? 1.0f : 0.0f};
            Vec2 uv1{q.mirrorX ? 0.0f : 1.0f, q.mirrorY ? 0.0f : 1.0f};
            SDL_Color c = toSdlColor(s->color);
            batch_.begin(tex);
            if (s->drawMode == SpriteDrawMode::Simple) {
                batch_.quad(m, q.min, q.max, uv0, uv1, c);
            } else if (q.tile.x > 0 && q.tile.y > 0) {
                int budget = 20000;  // a mistyped size should not hang the frame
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
