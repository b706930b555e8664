/*
 * Keeps short lists of running effects and draws them from two overlays, one over the world and
 * one over the UI. The calls that start an effect only record where and when; beginFrame() removes
 * what has run out and sets the camera shake, and the draw methods work out each picture from the
 * effect's age. Status marks end on game time, while the other effects are timed on the realtime
 * clock. Bodies are held through Ref and looked up again at each use, because an object may be
 * gone before its effect ends.
 */
#include "engine/sdl/HitEffects.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/EngineCore.h"
#include "engine/sdl/CameraView.h"
#include "engine/sdl/Draw.h"
#include "engine/sdl/Renderer.h"
#include "engine/sdl/SpriteQuad.h"
#include "engine/sdl/SpriteTextures.h"
#include "engine/sdl/TextCache.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace qf {

namespace {

// A fixed sequence in -1..1: the effects never touch the game's random generator.
float wobble(int seed, int k) {
    // Hashes the seed and index with unsigned arithmetic, where overflow wraps by definition. The
    // remainder runs from 0 to 20000, so 0 gives -1, 10000 gives 0 and 20000 gives 1. The same
    // pair gives the same value every frame, which keeps a particle on its course without storing
    // it.
    uint32_t h = uint32_t(seed) * 2654435761u + uint32_t(k) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return float(h % 20001u) / 10000.0f - 1.0f;
}

// Fast at first, then slowing: half the time covers 0.75 of the way.
float easeOut(float t) {
    return 1 - (1 - t) * (1 - t);
}

}  // namespace

Feedback* feedback(Engine& engine) {
    return core(engine).system<HitEffects>();
}

// Both overlays capture this object, so the render system must not run them after it is destroyed.
HitEffects::HitEffects(EngineCore& engine, RenderSystem& render) : engine_(engine), render_(render) {
    render_.addWorldOverlay([this](SDL_Renderer* r) { drawWorld(r); });
    render_.addOverlay([this](SDL_Renderer* r) { drawOverUi(r); });
}

double HitEffects::now() const {
    return engine_.time().realtime;
}

// Without a preference store, or without a stored value, the effect is on; only a stored 0 turns
// it off.
bool HitEffects::on(const char* pref) const {
    return !engine_.hasPrefs() || engine_.prefs().getInt(pref, 1) != 0;
}

void HitEffects::flash(const Object& body) {
    if (!on(kFlashPref)) return;
    // A second hit restarts the flash. Two entries for one body would be added over each other and
    // draw it twice as bright.
    std::erase_if(flashes_, [&](const Flash& f) { return f.body.get() == &body; });
    flashes_.push_back({Ref<Object>(const_cast<Object&>(body)), now()});
}

void HitEffects::damageNumber(Vec2 world, float amount, bool heavy) {
    numbers_.push_back({world, int(std::lround(amount)), heavy, now()});
}

void HitEffects::shake(float strength) {
    if (!on(kShakePref)) return;
    double t = now();
    // What is left of the running shake falls linearly with time. A shake of 0.8 that is half over
    // counts as 0.4, so a new one of 0.3 keeps 0.4 but starts the full duration again: a weak hit
    // does not cut a strong one short.
    float left = shakeAt_ >= 0 ? shakeStrength_ * float(std::max(0.0, 1 - (t - shakeAt_) / kShake)) : 0;
    shakeStrength_ = std::max(left, clamp(strength, 0, 1));
    shakeAt_ = t;
}

void HitEffects::puff(Vec2 world) {
    // Each puff takes a new seed, so two at the same place still spread differently.
    puffs_.push_back({world, now(), false, ++seed_});
}

void HitEffects::sparkle(Vec2 world) {
    puffs_.push_back({world, now(), true, ++seed_});
}

void HitEffects::coins(Vec2 world, int count, const Object* counter) {
    Vec2 target{kLayoutWidth - 160, kLayoutHeight - 60};  // the top-right corner, without a counter
    Vec2 lo, hi;
    // The counter's place is read once, when the coins start, and stays in layout pixels with y
    // up; drawOverUi() flips it.
    if (counter && engine_.hasUi() && engine_.ui().screenRect(*counter, lo, hi)) target = (lo + hi) * 0.5f;
    double t = now();
    // A count of 0 still shows one coin, and a large one stops at 12. Each starts 0.06 seconds
    // after the one before, so the twelfth waits 0.66 seconds; until then its age is negative,
    // which neither expires nor draws it.
    for (int i = 0; i < std::clamp(count, 1, 12); ++i)
        coins_.push_back({world, target, t + 0.06 * i, ++seed_});
}

void HitEffects::status(const Object& body, StatusMark mark, double seconds) {
    double until = engine_.time().time + seconds;
    for (Mark& m : marks_)
        if (m.body.get() == &body && m.mark == mark) {
            // A repeated status replaces the end time, even with an earlier one, and keeps the
            // mark's place in the row.
            m.until = until;
            return;
        }
    // Over the top of what the body draws, found once: a frame tick does not walk its sprites.
    float top = 1;
    Vec3 origin = body.position();
    bool any = false;
    for (SpriteRenderer* s : body.getComponentsInChildren<SpriteRenderer>()) {
        if (!s->isActiveAndEnabled() || !s->info()) continue;
        float y = s->bounds().max().y - origin.y;
        // The first sprite replaces the default of 1 instead of competing with it: tops of 0.4 and
        // 0.7 give 0.7. With no usable sprite the default stands.
        top = any ? std::max(top, y) : y;
        any = true;
    }
    marks_.push_back({Ref<Object>(const_cast<Object&>(body)), mark, until, std::clamp(top, 0.3f, 6.0f)});
}

bool HitEffects::showing(const Object& body, StatusMark mark) const {
    return std::any_of(marks_.begin(), marks_.end(),
                       [&](const Mark& m) { return m.body.get() == &body && m.mark == mark; });
}

void HitEffects::clearStatus(const Object& body, StatusMark mark) {
    std::erase_if(marks_, [&](const Mark& m) { return m.body.get() == &body && m.mark == mark; });
}

void HitEffects::beginFrame(EngineCore&) {
    double t = now();
    double game = engine_.time().time;
    // Most frames show none of them: an empty list is not walked.
    if (!marks_.empty())
        std::erase_if(marks_, [&](const Mark& m) { return !m.body.get() || game > m.until; });
    if (!flashes_.empty())
        std::erase_if(flashes_, [&](const Flash& f) { return !f.body.get() || t - f.at > kFlash; });
    if (!numbers_.empty()) std::erase_if(numbers_, [&](const Number& n) { return t - n.at > kNumber; });
    if (!puffs_.empty())
        std::erase_if(puffs_, [&](const Puff& p) { return t - p.at > (p.sparkle ? kSparkle : kPuff); });
    if (!coins_.empty()) std::erase_if(coins_, [&](const Coin& c) { return t - c.at > kCoin; });
    Vec2 offset;
    float reach = 0;
    if (shakeAt_ >= 0) {
        float left = float(1 - (t - shakeAt_) / kShake);
        // Turning the setting off also stops a shake that is already running.
        if (left <= 0 || !on(kShakePref)) {
            shakeAt_ = -1;
        } else {
            // A few pixels, falling off fast, on two unrelated sines.
            float amp = kShakeReach * shakeStrength_ * left * left;
            // The strength uses the square of what is left, so halfway through the movement is
            // down to a quarter.
            float s = float(t - shakeAt_);
            offset = {amp * std::sin(s * 71.0f), amp * std::sin(s * 53.0f + 1.3f)};
            // One zoom for the whole shake: sprites are rasterised at the size they land on, and a
            // zoom that followed the amplitude would ask for a new size every frame.
            reach = kShakeReach;
        }
    }
    // Set every frame, also with zeros, so the view returns to rest once a shake has ended.
    render_.setWorldShake(offset, reach);
}

// The effects point at bodies and world positions of the scene that is going away, so none may
// carry over. The shake is cleared at once rather than at the next beginFrame().
void HitEffects::sceneUnloading(EngineCore&) {
    flashes_.clear();
    numbers_.clear();
    puffs_.clear();
    coins_.clear();
    marks_.clear();
    shakeAt_ = -1;
    render_.setWorldShake({});
}

void HitEffects::sprite(SDL_Renderer* r, const char* name, Vec2 at, float size, float degrees, float alpha,
                        bool additive, float rasterSize) {
    const SpriteInfo* info = render_.sprite(name);
    if (!info || !render_.textures() || alpha <= 0) return;
    // The size is that of the longer side: a 128 by 64 sprite at size 32 gets scale 0.25 and is
    // drawn 32 by 16.
    float scale = size / float(std::max(info->width, info->height));
    // A caller whose size changes every frame can pass a steady raster size; the texture is then
    // asked for at one scale and only the quad grows or shrinks.
    float rasterScale = rasterSize > 0 ? rasterSize / float(std::max(info->width, info->height)) : scale;
    SDL_Texture* tex = render_.textures()->get(*info, rasterScale);
    if (!tex) return;
    if (additive) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
    GeometryBatch batch;
    batch.begin(tex);
    float w = float(info->width) * scale / 2, h = float(info->height) * scale / 2;
    Affine m = Affine::trs({at.x, at.y, 0}, -degrees, {1, -1, 1});  // local y up, target y down
    batch.quad(m, {-w, -h}, {w, h}, {0, 0}, {1, 1}, toSdlColor({1, 1, 1, clamp(alpha, 0, 1)}));
    batch.flush(r);
    // The blend mode is stored on the shared texture, so it must go back after the flush, which
    // does the drawing, or the sprite's next user would draw additively.
    if (additive) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

void HitEffects::drawWorld(SDL_Renderer* r) {
    double t = now();
    Affine toTarget = render_.worldToTarget();
    auto target = [&](Vec2 w) {
        Vec3 p = toTarget.apply({w.x, w.y, 0});
        return Vec2{p.x, p.y};
    };
    // The map's d is negative because it turns world y up into target y down, hence the absolute
    // value.
    float ppu = std::fabs(toTarget.d);  // target pixels per world unit

    // The body lights up: its own sprites again, added over themselves.
    for (const Flash& f : flashes_) {
        Object* body = f.body.get();
        if (!body || !body->activeInHierarchy() || !render_.textures()) continue;
        float a = float(1 - (t - f.at) / kFlash);
        std::vector<SpriteRenderer*> sprites = body->getComponentsInChildren<SpriteRenderer>();
        for (SpriteRenderer* s : sprites) {
            const SpriteInfo* info = s->info();
            if (!info || !s->isActiveAndEnabled() || s->color.a <= 0) continue;
            Affine m = toTarget * s->object().worldMatrix();
            // The longer of the two transformed axes sets the raster scale, so a stretched sprite
            // stays sharp along its longer direction. At 100 target pixels per world unit, a
            // sprite of 200 pixels per unit needs 0.5.
            float scale = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)) / info->pixelsPerUnit;
            SDL_Texture* tex = render_.textures()->get(*info, scale);
            if (!tex) continue;
            SpriteQuad q = spriteQuad(*info, *s);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
            GeometryBatch batch;
            batch.begin(tex);
            // A mirrored sprite swaps its texture coordinates and keeps its corners, so the quad
            // stays where the sprite is.
            batch.quad(m, q.min, q.max, {q.mirrorX ? 1.f : 0.f, q.mirrorY ? 1.f : 0.f},
                       {q.mirrorX ? 0.f : 1.f, q.mirrorY ? 0.f : 1.f}, toSdlColor({1, 1, 1, a * 0.9f}));
            batch.flush(r);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        }
    }

    // Dust where an arrow struck; a star's sparkle.
    for (const Puff& p : puffs_) {
        float age = float(t - p.at);
        if (age < 0) continue;
        Vec2 at = target(p.world);
        if (p.sparkle) {
            float k = clamp(age / float(kSparkle), 0, 1);
            for (int i = 0; i < 7; ++i) {
                // Seven rays evenly round the circle, each turned by up to 0.4 radians either way.
                float ang = float(i) / 7 * 6.2832f + wobble(p.seed, i) * 0.4f;
                // The final distance lies between 0.2 and 0.8 world units, since the wobble adds
                // or takes away up to 0.3.
                float dist = easeOut(k) * ppu * (0.5f + 0.3f * wobble(p.seed, i + 9));
                Vec2 q = at + Vec2{std::cos(ang), -std::sin(ang)} * dist;
                sprite(r, "fx/sparkle", q, ppu * 0.35f * (1 - k * 0.6f), age * 300 + float(i) * 40, 1 - k,
                       true);
            }
            sprite(r, "fx/sparkle", at, ppu * (0.9f - 0.5f * k), age * 120, (1 - k) * 0.9f, true);
            continue;
        }
        float k = clamp(age / float(kPuff), 0, 1);
        for (int i = 0; i < 5; ++i) {
            float dx = wobble(p.seed, i) * 0.35f, dy = 0.1f + 0.25f * std::fabs(wobble(p.seed, i + 5));
            // The smoke drifts up to 0.35 units sideways and 0.1 to 0.35 units upwards; the minus
            // sign is there because target y points down.
            Vec2 q = at + Vec2{dx, -dy} * (ppu * easeOut(k));
            sprite(r, "fx/smoke", q, ppu * (0.4f + 0.5f * k), float(i) * 70 + age * 40, (1 - k) * 0.85f);
        }
    }

    // Drawn before the numbers, so where the two meet the number stays on top.
    drawMarks(r, toTarget, ppu);

    // Numbers rise and fade above the body.
    if (TextCache* text = render_.text()) {
        for (const Number& n : numbers_) {
            float k = clamp(float(t - n.at) / float(kNumber), 0, 1);
            int px = n.heavy ? 58 : 44;
            const TextCache::Entry* e = text->get(std::to_string(n.amount), px, true, 1);
            if (!e || !e->texture) continue;
            Vec2 at = target(n.world) + Vec2{0, -easeOut(k) * 90};
            // The number grows from 0.7 to full size in the first 12% of its life: at k = 0.06 it
            // is at 0.85.
            float pop = k < 0.12f ? 0.7f + 0.3f * k / 0.12f : 1.0f;
            float w = float(e->width) * pop, h = float(e->height) * pop;
            // Opaque for the first 60% of its life, then fading evenly: k = 0.8 gives half.
            Uint8 alpha = Uint8(255 * clamp(k < 0.6f ? 1 : (1 - k) / 0.4f, 0, 1));
            // A dark copy under it keeps it readable on sky and grass alike.
            SDL_FRect shadow{at.x - w / 2 + 3, at.y - h / 2 + 3, w, h};
            SDL_SetTextureColorMod(e->texture, 40, 20, 10);
            SDL_SetTextureAlphaMod(e->texture, Uint8(alpha * 0.8f));
            SDL_RenderCopyF(r, e->texture, nullptr, &shadow);
            SDL_FRect box{at.x - w / 2, at.y - h / 2, w, h};
            if (n.heavy)
                SDL_SetTextureColorMod(e->texture, 255, 190, 60);
            else
                SDL_SetTextureColorMod(e->texture, 255, 250, 235);
            SDL_SetTextureAlphaMod(e->texture, alpha);
            SDL_RenderCopyF(r, e->texture, nullptr, &box);
            // The cached texture may serve another text draw, so its colour and alpha go back to
            // neutral.
            SDL_SetTextureColorMod(e->texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(e->texture, 255);
        }
    }
}

void HitEffects::drawMarks(SDL_Renderer* r, const Affine& toTarget, float ppu) {
    // Beside the head, left of a health bar, in the order they began (the newest farthest out): above
    // the head the damage numbers of every burn tick would cover them.
    double t = now();
    // The marks follow the zoom within limits: the default view's 108 pixels per unit gives about
    // 67, while a far or near camera stops at 40 or 76.
    float size = std::clamp(ppu * 0.62f, 40.0f, 76.0f);
    for (size_t i = 0; i < marks_.size(); ++i) {
        const Mark& m = marks_[i];
        Object* body = m.body.get();
        if (!body || !body->activeInHierarchy()) continue;
        int k = 0;
        // Counts the earlier marks on the same body, which gives this one its place in the row.
        // When a mark ends, those after it move in by one.
        for (size_t j = 0; j < i; ++j) k += marks_[j].body.get() == body;
        Vec3 w = body->position();
        Vec3 p = toTarget.apply({w.x, w.y + m.top, 0});
        // Each further mark sits 1.1 sizes to the left: at size 60 the first is 36 pixels beyond
        // the half-unit gap, the second 102.
        Vec2 at{p.x - 0.5f * ppu - size * (0.6f + 1.1f * float(k)), p.y - size * 0.75f};
        float turn = 0, scale = 1;
        const char* name = "fx/status_burn";
        switch (m.mark) {
            case StatusMark::Burning:  // a quick, uneven flicker
                scale = float(1 + 0.07 * std::sin(t * 23) + 0.04 * std::sin(t * 37 + 1));
                break;
            case StatusMark::Poisoned:  // a slow bob, like a drip
                name = "fx/status_poison";
                at.y += float(5 * std::sin(t * 3.2));
                break;
            case StatusMark::Frozen:  // a slow turn
                name = "fx/status_frozen";
                turn = float(std::fmod(t * 30, 360.0));
                break;
        }
        sprite(r, name, at, size * scale, turn, 0.95f, false, size);  // one raster size, however it moves
    }
}

void HitEffects::drawOverUi(SDL_Renderer* r) {
    double t = now();
    Affine toTarget = render_.worldToTarget();
    for (const Coin& c : coins_) {
        float k = float(t - c.at) / float(kCoin);
        // Outside 0 to 1 the coin is either still waiting for its staggered start or already at
        // the counter.
        if (k < 0 || k > 1) continue;
        Vec3 s = toTarget.apply({c.world.x, c.world.y, 0});
        Vec2 from{s.x, s.y}, to{c.target.x, kLayoutHeight - c.target.y};
        // Up and out first, then on a curve into the counter.
        Vec2 pop = from + Vec2{wobble(c.seed, 1) * 90, -110 - 50 * std::fabs(wobble(c.seed, 2))};
        float e = k * k;
        // One point runs from the start to the pop, the other from the pop to the counter, and the
        // coin moves from the first to the second by k squared. At k = 0.5 it is only a quarter of
        // the way across, so it follows the upward leg longer; at k = 1 it is exactly on the
        // target.
        Vec2 a = from + (pop - from) * k, b = pop + (to - pop) * k;
        Vec2 at = a + (b - a) * e;
        float size = 54 * (1 - 0.35f * k);
        // The coin stays opaque until the last tenth of its flight, then fades out: k = 0.95 gives
        // 0.5.
        sprite(r, "ui/icon_coin", at, size, std::sin(k * 12 + float(c.seed)) * 25,
               k > 0.9f ? (1 - k) * 10 : 1);
    }
}

}  // namespace qf
