// The one SDL event loop of a windowed run: polls once per frame and hands each event to the listeners.
#pragma once
#include <SDL.h>

#include <functional>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace qf {

class EventPump : public EngineSystem {
public:
    using Listener = std::function<void(EngineCore&, const SDL_Event&)>;
    void addListener(Listener l) { listeners_.push_back(std::move(l)); }
    void beginFrame(EngineCore& e) override;

private:
    std::vector<Listener> listeners_;
};

}  // namespace qf
