// The URL opener: SDL's in a window; headless it opens nothing. Every link it accepts is recorded for the
// state dump.
#pragma once
#include "engine/core/EngineSystem.h"
#include "platform/Url.h"

namespace qf {

class EngineCore;

class UrlSystem : public EngineSystem, public UrlOpener {
public:
    // Installs itself as the engine's URL opener.
    UrlSystem(EngineCore& engine, bool headless);
    ~UrlSystem() override;
    bool open(const std::string& url) override;

private:
    EngineCore& engine_;
    bool headless_;
};

}  // namespace qf
