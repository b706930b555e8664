/*
 * Loads the sprite manifest once and answers lookups by name; a load error is logged and kept,
 * while the entries that did load stay usable.
 */
#include "engine/sdl/SpriteLibrary.h"

#include "engine/core/EngineCore.h"

namespace qf {

SpriteLibrary::SpriteLibrary(EngineCore& engine) {
    error_ = loadSpriteManifest(engine.contentDir(), sprites_);
    if (!error_.empty()) engine.log().engineError(error_);
}

const SpriteInfo* SpriteLibrary::find(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

bool SpriteLibrary::lookup(EngineCore& engine, const std::string& name, SpriteInfo& out) {
    if (auto* lib = engine.system<SpriteLibrary>()) {
        const SpriteInfo* info = lib->find(name);
        if (info) out = *info;
        return info != nullptr;
    }
    // Without an installed library the manifest is read again on each call, and its error is
    // ignored. `out` is left untouched when the name is missing.
    SpriteManifest all;
    loadSpriteManifest(engine.contentDir(), all);
    auto it = all.find(name);
    if (it == all.end()) return false;
    out = it->second;
    return true;
}

}  // namespace qf
