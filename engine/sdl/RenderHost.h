// The hosts of a run: a window paced to the scene's frame rate, or headless with fixed 1/60 s frames.
#pragma once
#include <memory>
#include <string>

#include "engine/core/Platform.h"

namespace qf {

class EngineCore;

// Installs the event pump (windowed), the sprite library, the UI and the renderer, and returns the host.
// On failure returns null and sets `error`.
std::unique_ptr<PlatformHost> createRenderingHost(EngineCore& engine, const PlatformOptions& options,
                                                  std::string& error);

}  // namespace qf
