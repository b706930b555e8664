/*
 * Gives sprite renderers their reflected fields, the JSON form of sorting layers, and size queries
 * based on the manifest. The queries go through info(), which looks the sprite up by name and
 * caches the result, and each has a fallback for when there is no such sprite.
 */
#include "platform/Render.h"

#include <cmath>

#include "engine/core/EngineCore.h"
#include "engine/sdl/SpriteLibrary.h"
#include "engine/sdl/SpriteQuad.h"
#include "platform/Codecs.h"
#include "platform/Registry.h"

namespace qf {

QF_REGISTER(SpriteRenderer)

void SpriteRenderer::reflect(TypeBuilder<SpriteRenderer>& t) {
    QF_FIELDS(t, sprite, color, sortingLayer, sortingOrder, flipX, flipY, drawMode, size);
    QF_OP(t, setSprite);
    QF_OP(t, setAlpha);
}

Json Codec<SortingLayer>::save(const SortingLayer& v, DumpContext&) {
    switch (v.id) {
        case SortingLayer::kBackground:
            return "Background";
        case SortingLayer::kDefault:
            return "Default";
        case SortingLayer::kForeground:
            return "Foreground";
        default:
            // Layers without a name are saved as plain integers, which load() accepts too, so a
            // layer of 5 comes back as 5.
            return v.id;
    }
}

void Codec<SortingLayer>::load(SortingLayer& v, const Json& j, LoadContext&) {
    if (j.is_number_integer()) {
        v.id = j.get<int>();
        return;
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s == "Background") return void(v.id = SortingLayer::kBackground);
        if (s == "Default") return void(v.id = SortingLayer::kDefault);
        if (s == "Foreground") return void(v.id = SortingLayer::kForeground);
    }
    throw ValueError(
        "expected a sorting layer: an integer or \"Background\" (-100), \"Default\" (0), "
        "\"Foreground\" (100), got " +
        j.dump());
}

const SpriteInfo* SpriteRenderer::info() const {
    if (sprite.empty()) return nullptr;
    // Failures are cached as well, so an unknown name is logged once and not on every query. The
    // returned pointer is to resolved_, which the next lookup overwrites after the sprite name
    // changes.
    if (!resolvedOnce_ || resolvedName_ != sprite) {
        resolvedOnce_ = true;
        resolvedName_ = sprite;
        resolvedOk_ = SpriteLibrary::lookup(core(engine()), sprite, resolved_);
        if (!resolvedOk_)
            engine().log().engineError("SpriteRenderer on " + engine().pathOf(object()) +
                                       ": unknown sprite \"" + sprite + "\" (not in sprites/sprites.json)");
    }
    return resolvedOk_ ? &resolved_ : nullptr;
}

Bounds SpriteRenderer::bounds() const {
    Affine m = object().worldMatrix();
    const SpriteInfo* s = info();
    // Without a sprite the bounds are a point at the object's position.
    if (!s) return {{m.tx, m.ty, m.tz}, {}};
    SpriteQuad q = spriteQuad(*s, *this);
    // All four corners are transformed, since under rotation any of them may be the outermost.
    Vec3 corners[4] = {m.apply({q.min.x, q.min.y, 0}), m.apply({q.max.x, q.min.y, 0}),
                       m.apply({q.min.x, q.max.y, 0}), m.apply({q.max.x, q.max.y, 0})};
    Vec3 lo = corners[0], hi = corners[0];
    for (const Vec3& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), m.tz};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y), m.tz};
    }
    // Centre and half size: x from 2 to 6 gives centre 4 and extent 2. The z extent is 0.
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

Vec2 SpriteRenderer::spriteTextureSize() const {
    const SpriteInfo* s = info();
    return s ? Vec2{float(s->width), float(s->height)} : Vec2{};
}

float SpriteRenderer::pixelsPerUnit() const {
    const SpriteInfo* s = info();
    // The fallback is not zero, so callers can divide by it.
    return s ? s->pixelsPerUnit : 100.0f;
}

}  // namespace qf
