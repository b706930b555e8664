// Outlines of every collider over the frame, in a window (F3 shows and hides them): static bodies grey,
// dynamic green, kinematic blue, triggers yellow.
#pragma once
#include <SDL.h>

#include "engine/core/EngineSystem.h"

namespace qf {

class EngineCore;

class DebugDraw : public EngineSystem {
public:
    // Draws through the renderer's overlays and listens for F3 on the event pump (either may be absent).
    explicit DebugDraw(EngineCore& engine);
    bool visible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }
    void draw(SDL_Renderer* r);

private:
    EngineCore& engine_;
    bool visible_ = false;
};

}  // namespace qf
