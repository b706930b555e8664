// The sprite manifest of this run, for every component that asks a sprite's size (also without a renderer).
#pragma once
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/sdl/SpriteManifest.h"

namespace qf {

class SpriteLibrary : public EngineSystem {
public:
    // Loads the manifest; a broken entry is logged and left out.
    explicit SpriteLibrary(EngineCore& engine);
    const SpriteInfo* find(const std::string& name) const;
    const SpriteManifest& sprites() const { return sprites_; }
    const std::string& error() const { return error_; }

    // The sprite's entry: from the installed library, or read from the content folder when there is none
    // (tests building bare engines). Returns false when the sprite is not in the manifest.
    static bool lookup(EngineCore& engine, const std::string& name, SpriteInfo& out);

private:
    SpriteManifest sprites_;
    std::string error_;
};

}  // namespace qf
