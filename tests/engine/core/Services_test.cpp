/*
 * Checks that an engine starts without its optional services and that each becomes reachable once
 * installed. A table gives every service three callbacks: ask whether it is there, reach for it,
 * and install it. One loop runs them in that order, expecting an EngineError before the install
 * and none after. The camera differs from the rest: it comes from a component on an object, not
 * from an added system, so its link to the enabled state is tested separately at the end.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/AdvertSystem.h"
#include "engine/core/EngineCore.h"
#include "engine/headless/ScriptInput.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/sdl/AudioSystem.h"
#include "engine/sdl/UiSystem.h"
#include "engine/sdl/UrlSystem.h"
#include "platform/Camera.h"

using namespace qf;

// Behaviours that may run without a service (tests, headless runs) ask before they reach for it.
TEST(Services, EachIsMissingUntilSomethingInstallsIt) {
    // The callbacks take the engine as a parameter, so one table can serve a new engine for each
    // row.
    struct Case {
        const char* name;
        std::function<bool(EngineCore&)> has;
        std::function<void(EngineCore&)> reach;
        std::function<void(EngineCore&)> install;
    };
    const Case cases[] = {
        {"physics", [](EngineCore& e) { return e.hasPhysics(); }, [](EngineCore& e) { e.physics(); },
         [](EngineCore& e) { e.addSystem(std::make_unique<PhysicsSystem>(e)); }},
        {"input", [](EngineCore& e) { return e.hasInput(); }, [](EngineCore& e) { e.input(); },
         [](EngineCore& e) { e.addSystem(std::make_unique<ScriptInput>(e)); }},
        {"audio", [](EngineCore& e) { return e.hasAudio(); }, [](EngineCore& e) { e.audio(); },
         [](EngineCore& e) { e.addSystem(std::make_unique<AudioSystem>(e, false)); }},
        {"adverts", [](EngineCore& e) { return e.hasAdverts(); }, [](EngineCore& e) { e.adverts(); },
         [](EngineCore& e) {
             AdvertSystem::Options o;
             o.placements = {"coin"};
             e.addSystem(std::make_unique<AdvertSystem>(e, o));
         }},
        {"urls", [](EngineCore& e) { return e.hasUrls(); }, [](EngineCore& e) { e.urls(); },
         [](EngineCore& e) { e.addSystem(std::make_unique<UrlSystem>(e, true)); }},
        {"ui", [](EngineCore& e) { return e.hasUi(); }, [](EngineCore& e) { e.ui(); },
         [](EngineCore& e) { e.addSystem(std::make_unique<UiSystem>(e)); }},
        {"camera", [](EngineCore& e) { return e.hasCamera(); }, [](EngineCore& e) { e.camera(); },
         [](EngineCore& e) { e.createObject("Main Camera").addComponent<Camera>(); }},
    };
    for (const Case& c : cases) {
        // A new engine per row keeps a service installed by one row from being present in the
        // next.
        EngineCore e;
        EXPECT_FALSE(c.has(e)) << c.name;
        EXPECT_THROW(c.reach(e), EngineError) << c.name;
        c.install(e);
        EXPECT_TRUE(c.has(e)) << c.name;
        EXPECT_NO_THROW(c.reach(e)) << c.name;
    }
    // The camera is the engine's only while it is enabled.
    EngineCore e;
    auto& cam = e.createObject("Main Camera").addComponent<Camera>();
    cam.setEnabled(false);
    EXPECT_FALSE(e.hasCamera());
    cam.setEnabled(true);
    // Comparing addresses shows that enabling brings back this same component, not just some
    // camera.
    EXPECT_EQ(&e.camera(), &cam);
}
