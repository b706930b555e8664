// content/sprites/sprites.json: every sprite's file, pixel size, pixels per unit and pivot.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/Render.h"

namespace qf {

using SpriteManifest = std::map<std::string, SpriteInfo>;

// Reads and checks the manifest; returns an error naming the file, the sprite and the field, or "".
// Entries that are fine are kept even when another one is broken.
// `all`, when given, receives every entry's error, not only the first.
std::string loadSpriteManifest(const std::string& contentDir, SpriteManifest& out,
                               std::vector<std::string>* all = nullptr);

}  // namespace qf
