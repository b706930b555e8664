// The engine as the game sees it, one per process: time, scene objects, look-ups, scenes and the
// process-wide services. The frame loop, content building and the engine systems live behind it
// (engine/core/EngineCore.h).
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/App.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Time.h"

namespace qf {

class Prefs;
class PhysicsWorld;
class Input;
class Camera;
class AudioService;
class AdvertService;
class UrlOpener;
class UiService;

// Raised for engine misuse inside a frame (a missing service, say); caught and logged like a gone handle.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Engine {
public:
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    virtual ~Engine() = default;

    // --- Time ---
    const Time& time() const { return time_; }
    void setTimeScale(float scale);
    void setPhysicsStep(float seconds);

    // --- Scene objects ---
    // A new, empty, active object at the scene root (or under `parent`).
    virtual Object& createObject(std::string name, Object* parent = nullptr) = 0;
    // A copy of `original` (a template or a live object, with its current state): references inside the
    // copied tree point at the copies. Placed at a world position and rotation, under `parent` if given.
    virtual Object& instantiate(const Object& original, Vec3 position, float rotation,
                                Object* parent = nullptr) = 0;
    virtual Object& instantiate(const Object& original, Object* parent = nullptr) = 0;
    // Removes at the end of this frame, or `delay` seconds of game time later; children go with it.
    virtual void destroy(Object& object, float delay = 0) = 0;
    virtual void destroy(Component& component) = 0;
    // Keeps the object (a root) through scene loads.
    virtual void dontDestroyOnLoad(Object& object) = 0;

    // --- Look-ups; they skip objects marked for removal and, unless asked, inactive ones ---
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    virtual Object* findWithTag(std::string_view tag) const = 0;
    virtual std::vector<Object*> findAllWithTag(std::string_view tag) const = 0;
    // An object by path from the scene root ("Level/Player/Bow"); inactive objects included.
    virtual Object* find(std::string_view path) const = 0;
    virtual std::string pathOf(const Object& o) const = 0;

    // --- Scenes ---
    // Loads the scene at `buildIndex` at the end of this frame. An index outside the build list logs an
    // error and stays in the current scene.
    virtual void loadScene(int buildIndex) = 0;
    int sceneIndex() const { return sceneIndex_; }
    virtual bool hasScene(int buildIndex) const = 0;

    // --- App ---
    AppSettings& app() { return app_; }
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool headless() const { return headless_; }
    bool focused() const { return focused_; }

    // --- Process-wide services ---
    Log& log() { return log_; }
    Random& random() { return random_; }
    Prefs& prefs() { return *present(prefs_, "no preference store"); }
    bool hasPrefs() const { return prefs_ != nullptr; }
    // Tells the player something the game cannot fix by itself (progress that could not be saved, a
    // damaged save moved aside): shown on screen for a few seconds and kept for the state dump.
    virtual void notify(std::string text) = 0;
    // Platform services, installed by the engine's systems; each throws EngineError when absent, so callers
    // that may run without one (tests, headless runs) ask first.
    // (Inline: a frame asks for them dozens of times.)
    PhysicsWorld& physics() { return *present(physics_, "no physics world in this engine"); }
    Input& input() { return *present(input_, "no input in this engine"); }
    Camera& camera() { return *present(camera_, "no main camera in the scene"); }
    AudioService& audio() { return *present(audio_, "no audio in this engine"); }
    AdvertService& adverts() { return *present(adverts_, "no advert service in this engine"); }
    UrlOpener& urls() { return *present(urls_, "no URL opener in this engine"); }
    UiService& ui() { return *present(ui_, "no UI in this engine"); }
    bool hasPhysics() const { return physics_ != nullptr; }
    bool hasInput() const { return input_ != nullptr; }
    bool hasAudio() const { return audio_ != nullptr; }
    bool hasCamera() const { return camera_ != nullptr; }
    bool hasAdverts() const { return adverts_ != nullptr; }
    bool hasUrls() const { return urls_ != nullptr; }
    bool hasUi() const { return ui_ != nullptr; }

protected:
    Engine(uint64_t seed, bool headless) : random_(seed), headless_(headless) {}

    // The live components of type T (or derived), in creation order, kept by the engine between changes.
    virtual const std::vector<Component*>& componentsOfType(std::type_index type,
                                                            bool (*is)(Component*)) const = 0;
    static bool lookupSkips(const Component& c, bool includeInactive) {
        return c.removed_ || c.object().isRemoved() || !c.object().inScene() ||
               (!includeInactive && !c.object().activeInHierarchy());
    }

    // The service, or an EngineError saying `what` when there is none.
    template <class S>
    static S* present(S* service, const char* what) {
        if (!service) [[unlikely]]
            missing(what);
        return service;
    }
    [[noreturn]] static void missing(const char* what);

    Time time_;
    Log log_;
    Random random_;
    AppSettings app_;
    Prefs* prefs_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
    Input* input_ = nullptr;
    Camera* camera_ = nullptr;
    AudioService* audio_ = nullptr;
    AdvertService* adverts_ = nullptr;
    UrlOpener* urls_ = nullptr;
    UiService* ui_ = nullptr;
    int sceneIndex_ = -1;
    bool headless_ = true;
    bool quitRequested_ = false;
    bool focused_ = true;
};

template <class T>
T* Engine::findObjectOfType(bool includeInactive) const {
    for (Component* c :
         componentsOfType(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }))
        if (!lookupSkips(*c, includeInactive)) return dynamic_cast<T*>(c);
    return nullptr;
}
template <class T>
std::vector<T*> Engine::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c :
         componentsOfType(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }))
        if (!lookupSkips(*c, includeInactive)) out.push_back(dynamic_cast<T*>(c));
    return out;
}

}  // namespace qf
