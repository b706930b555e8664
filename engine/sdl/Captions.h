// Captions for the sounds that matter: when the "captions" setting is on, each cue listed in
// content/audio/captions.json shows its text at the bottom of the screen for a moment, newest lowest.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/EngineCore.h"
#include "engine/core/EngineSystem.h"

struct SDL_Renderer;

namespace qf {

class Prefs;
class RenderSystem;

class Captions : public EngineSystem {
public:
    static constexpr const char* kPref = "captions";  // int, 1 on; absent is off
    static constexpr double kShown = 2.2;             // seconds
    static constexpr size_t kLines = 3;

    Captions(EngineCore& engine, RenderSystem& render);
    void beginFrame(EngineCore& e) override;
    // The captions on screen now, oldest first.
    std::vector<std::string> shown() const;

private:
    struct Line {
        std::string text;
        double at;
    };
    void draw(SDL_Renderer* r);
    bool captionsOn(EngineCore& e);
    void expire(double now);
    void showNewCues(const std::deque<Diagnostics::Cue>& cues, double now);
    EngineCore& engine_;
    RenderSystem& render_;
    std::map<std::string, std::string> texts_;
    std::vector<Line> lines_;
    size_t seen_ = 0;  // cues of the run read so far
    // The setting as last read, from that store at that revision.
    bool onRead_ = false;
    bool on_ = false;
    const Prefs* onPrefs_ = nullptr;
    uint64_t onRevision_ = 0;
};

}  // namespace qf
