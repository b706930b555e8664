#include <gtest/gtest.h>

#include <functional>

#include "engine/core/AdvertSystem.h"
#include "engine/headless/ScriptInput.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/sdl/AudioSystem.h"
#include "engine/sdl/UiSystem.h"
#include "engine/sdl/UrlSystem.h"
#include "platform/Camera.h"
#include "platform/Engine.h"

using namespace qf;

// Behaviours that may run without a service (tests, headless runs) ask before they reach for it.
TEST(Services, EachIsMissingUntilSomethingInstallsIt) {
    struct Case {
        const char* name;
        std::function<bool(Engine&)> has;
        std::function<void(Engine&)> reach;
        std::function<void(Engine&)> install;
    };
    const Case cases[] = {
        {"physics", [](Engine& e) { return e.hasPhysics(); }, [](Engine& e) { e.physics(); },
         [](Engine& e) { e.addSystem(std::make_unique<PhysicsSystem>(e)); }},
        {"input", [](Engine& e) { return e.hasInput(); }, [](Engine& e) { e.input(); },
         [](Engine& e) { e.addSystem(std::make_unique<ScriptInput>(e)); }},
        {"audio", [](Engine& e) { return e.hasAudio(); }, [](Engine& e) { e.audio(); },
         [](Engine& e) { e.addSystem(std::make_unique<AudioSystem>(e, false)); }},
        {"adverts", [](Engine& e) { return e.hasAdverts(); }, [](Engine& e) { e.adverts(); },
         [](Engine& e) {
             AdvertSystem::Options o;
             o.placements = {"coin"};
             e.addSystem(std::make_unique<AdvertSystem>(e, o));
         }},
        {"urls", [](Engine& e) { return e.hasUrls(); }, [](Engine& e) { e.urls(); },
         [](Engine& e) { e.addSystem(std::make_unique<UrlSystem>(e, true)); }},
        {"ui", [](Engine& e) { return e.hasUi(); }, [](Engine& e) { e.ui(); },
         [](Engine& e) { e.addSystem(std::make_unique<UiSystem>(e)); }},
        {"camera", [](Engine& e) { return e.hasCamera(); }, [](Engine& e) { e.camera(); },
         [](Engine& e) { e.createObject("Main Camera").addComponent<Camera>(); }},
    };
    for (const Case& c : cases) {
        Engine e;
        EXPECT_FALSE(c.has(e)) << c.name;
        EXPECT_THROW(c.reach(e), EngineError) << c.name;
        c.install(e);
        EXPECT_TRUE(c.has(e)) << c.name;
        EXPECT_NO_THROW(c.reach(e)) << c.name;
    }
    // The camera is the engine's only while it is enabled.
    Engine e;
    auto& cam = e.createObject("Main Camera").addComponent<Camera>();
    cam.setEnabled(false);
    EXPECT_FALSE(e.hasCamera());
    cam.setEnabled(true);
    EXPECT_EQ(&e.camera(), &cam);
}
