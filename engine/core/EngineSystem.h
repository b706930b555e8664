// An engine system (physics, input, rendering, audio, UI...) called at its places in the frame.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace qf {

class EngineCore;
struct ScriptEvent;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // The four per-frame hooks. Their defaults do nothing but tell the engine so, which then stops
    // calling them on this system: an override must not call them.
    // Before the frame's hooks: read devices (or the input script) for this frame.
    virtual void beginFrame(EngineCore&);
    // One physics step of `dt` game seconds, after the physics-step hooks: step the world, report contacts.
    virtual void physicsStep(EngineCore&, float dt);
    // After the late ticks: draw.
    virtual void render(EngineCore&);
    // After removals took effect, at the very end of the frame.
    virtual void endFrame(EngineCore&);
    // The scene was replaced (objects of the old one are gone).
    virtual void sceneLoaded(EngineCore&) {}
    // Before the scene's objects are removed by a scene load or engine shutdown.
    virtual void sceneUnloading(EngineCore&) {}
    // The engine is shutting down: the scene is gone and every system is about to be destroyed, in the
    // order they were added. A teardown that only waits on something outside (a device draining) may
    // start here and end in the destructor, while the systems before it tear down; after this call the
    // system does nothing more.
    virtual void shuttingDown(EngineCore&) {}
    // An input-script line for this frame; returns true when this system handled it. May throw
    // std::runtime_error with a message naming what is wrong.
    virtual bool scriptEvent(EngineCore&, const ScriptEvent&) { return false; }
};

}  // namespace qf
