// The platform host: installs the systems of this run (window or headless) and paces the frames.
#pragma once
#include <memory>
#include <optional>
#include <string>

namespace qf {

class EngineCore;

struct PlatformOptions {
    bool headless = true;
    std::optional<bool> fullscreen;
    std::string adResult = "finished";
};

class PlatformHost {
public:
    virtual ~PlatformHost() = default;
    // Waits for the next frame as the frame pacing asks, and returns its real step in seconds.
    virtual double nextFrameStep() = 0;
    // Writes a PNG of the last drawn frame; returns an error message naming the path, or "".
    virtual std::string screenshot(const std::string& path) = 0;
    // What stops the run after a frame (a window that could not be opened), or "".
    virtual std::string failure() const { return {}; }
};

// Installs every system of this run into `engine`. On failure returns null and sets `error`.
std::unique_ptr<PlatformHost> createPlatform(EngineCore& engine, const PlatformOptions& options,
                                             std::string& error);

}  // namespace qf
