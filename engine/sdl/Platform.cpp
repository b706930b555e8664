#include "engine/core/Platform.h"

#include "engine/core/AdvertSystem.h"
#include "engine/core/EngineCore.h"
#include "engine/core/EngineSystem.h"
#include "engine/headless/ScriptInput.h"
#include "engine/physics/DebugDraw.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/sdl/AdvertOverlay.h"
#include "engine/sdl/AudioSystem.h"
#include "engine/sdl/EventPump.h"
#include "engine/sdl/NoticeOverlay.h"
#include "engine/sdl/RenderHost.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/UrlSystem.h"

namespace qf {

std::unique_ptr<PlatformHost> createPlatform(EngineCore& engine, const PlatformOptions& options,
                                             std::string& error) {
    // The window (or headless host), the event pump, sprites, UI and drawing.
    std::unique_ptr<PlatformHost> host = createRenderingHost(engine, options, error);
    if (!host) return nullptr;
    // Input (devices in a window; input-file lines in both) and the scene's physics world.
    if (options.headless)
        engine.addSystem(std::make_unique<ScriptInput>(engine));
    else
        engine.addSystem(std::make_unique<SdlInput>(engine, engine.system<EventPump>()));
    engine.addSystem(std::make_unique<PhysicsSystem>(engine));
    if (!options.headless) engine.addSystem(std::make_unique<DebugDraw>(engine));
    // Sound (no audio device headless), the test advert service and the URL opener.
    engine.addSystem(std::make_unique<AudioSystem>(engine, !options.headless));
    engine.addSystem(std::make_unique<NoticeOverlay>(engine));
    AdvertSystem::Options ads;
    ads.result = options.adResult;
    ads.interactive = !options.headless;
    ads.videoSeconds = options.headless ? 2.0 : 5.0;
    auto& adverts = static_cast<AdvertSystem&>(engine.addSystem(std::make_unique<AdvertSystem>(engine, ads)));
    if (!options.headless) engine.addSystem(std::make_unique<AdvertOverlay>(engine, adverts));
    engine.addSystem(std::make_unique<UrlSystem>(engine, options.headless));
    return host;
}

}  // namespace qf
