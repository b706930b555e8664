// The engine the behaviours run in: one per process. It owns the scene, the clocks, the frame loop,
// the routines, the random generator, the log and the platform services.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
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
class EngineSystem;
struct ScriptEvent;
class PhysicsWorld;
class Input;
class Camera;
class AudioService;
class AdvertService;
class UrlOpener;
class UiService;
struct AnimatorController;

struct EngineConfig {
    std::string contentDir;  // empty: the built-in content folder
    uint64_t seed = 0;
    bool headless = true;
};

// What the run recorded for the state dump besides the scene.
struct Diagnostics {
    struct Cue {
        int64_t frame;
        std::string name;
    };
    // The newest kCueKeep cues; older ones are counted in cuesDropped.
    static constexpr size_t kCueKeep = 100000;
    std::deque<Cue> cues;
    int64_t cuesDropped = 0;
    void addCue(int64_t frame, std::string name) {
        if (cues.size() >= kCueKeep) {
            cues.pop_front();
            ++cuesDropped;
        }
        cues.push_back({frame, std::move(name)});
    }
    std::vector<std::string> urls;
    // Short messages for the player, newest last (see Engine::notify).
    struct Notice {
        int64_t frame;
        double realtime;
        std::string text;
    };
    std::vector<Notice> notices;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- Time ---
    const Time& time() const { return time_; }
    void setTimeScale(float scale);
    void setPhysicsStep(float seconds);

    // --- Scene objects ---
    // A new, empty, active object at the scene root (or under `parent`).
    Object& createObject(std::string name, Object* parent = nullptr);
    // A copy of `original` (a template or a live object, with its current state): references inside the
    // copied tree point at the copies. Placed at a world position and rotation, under `parent` if given.
    Object& instantiate(const Object& original, Vec3 position, float rotation, Object* parent = nullptr);
    Object& instantiate(const Object& original, Object* parent = nullptr);
    // Removes at the end of this frame, or `delay` seconds of game time later; children go with it.
    void destroy(Object& object, float delay = 0);
    void destroy(Component& component);
    // Keeps the object (a root) through scene loads.
    void dontDestroyOnLoad(Object& object);

    // --- Look-ups; they skip objects marked for removal and, unless asked, inactive ones ---
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    // An object by path from the scene root ("Level/Player/Bow"); inactive objects included.
    Object* find(std::string_view path) const;
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    // Every live component, in creation order.
    const std::vector<Component*>& components() const { return components_; }
    std::string pathOf(const Object& o) const;

    // --- Scenes ---
    // Loads the scene at `buildIndex` at the end of this frame. An index outside the build list logs an
    // error and stays in the current scene.
    void loadScene(int buildIndex);
    // Loads now (outside a frame): used at start-up and by tests. Returns an error message, empty on success.
    std::string loadSceneNow(int buildIndex);
    int sceneIndex() const { return sceneIndex_; }
    const std::string& contentDir() const { return contentDir_; }
    bool hasScene(int buildIndex) const;
    Object* templatesRoot() const { return templates_.get(); }
    // An animation file (content/animations/<name>.json), read once per engine: "" or the error naming it.
    std::string animatorController(const std::string& name, std::shared_ptr<const AnimatorController>& out);

    // --- App ---
    AppSettings& app() { return app_; }
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool headless() const { return config_.headless; }
    // Tells every component that asks that the window gained or lost focus.
    void setFocus(bool focused);
    bool focused() const { return focused_; }

    // --- Process-wide services ---
    Log& log() { return log_; }
    Random& random() { return random_; }
    Prefs& prefs();
    void setPrefs(Prefs* prefs) { prefs_ = prefs; }
    bool hasPrefs() const { return prefs_ != nullptr; }
    Diagnostics& diagnostics() { return diag_; }
    // Tells the player something the game cannot fix by itself (progress that could not be saved, a
    // damaged save moved aside): shown on screen for a few seconds and kept for the state dump.
    void notify(std::string text);
    // Platform services, installed by the systems; each throws EngineError when absent, so callers that
    // may run without one (tests, headless runs) ask first.
    PhysicsWorld& physics();
    Input& input();
    Camera& camera();
    AudioService& audio();
    AdvertService& adverts();
    UrlOpener& urls();
    UiService& ui();
    bool hasPhysics() const { return physics_ != nullptr; }
    bool hasInput() const { return input_ != nullptr; }
    bool hasAudio() const { return audio_ != nullptr; }
    bool hasCamera() const { return camera_ != nullptr; }
    bool hasAdverts() const { return adverts_ != nullptr; }
    bool hasUrls() const { return urls_ != nullptr; }
    bool hasUi() const { return ui_ != nullptr; }
    void setPhysics(PhysicsWorld* p) { physics_ = p; }
    void setInput(Input* p) { input_ = p; }
    void setCamera(Camera* p) { camera_ = p; }
    void setAudio(AudioService* p) { audio_ = p; }
    void setAdverts(AdvertService* p) { adverts_ = p; }
    void setUrls(UrlOpener* p) { urls_ = p; }
    void setUi(UiService* p) { ui_ = p; }

    // --- Frame loop ---
    // Runs one frame of `realStep` real seconds: input; start calls; physics steps (physics-step hooks,
    // world step, contacts); start calls for components created since; frame ticks; routines; late ticks;
    // rendering; end-of-frame routines; removals; a requested scene change.
    void frame(double realStep);
    // Calls `fn` as a hook on `c`: a gone reference or another engine error is logged and ends the call.
    template <class F>
    void guarded(Component& c, F&& fn);
    void reportHookError(const Component& c, const char* what);

    // Engine systems (physics, input, rendering, audio...), called at their places in the frame.
    EngineSystem& addSystem(std::unique_ptr<EngineSystem> system);
    template <class S>
    S* system() const;
    // Offers an input-script line to the systems; false when none handles it.
    bool dispatchScriptEvent(const ScriptEvent& ev);
    HandleTable& handles() { return handles_; }

    // Routine support for Component::startRoutine.
    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    size_t routineCount() const { return routines_.size(); }

    // Used while building content and copies: an object outside the scene gets no hooks until it is added.
    std::unique_ptr<Object> newObject(std::string name);
    Object& addToScene(std::unique_ptr<Object> root, Object* parent = nullptr);
    // Puts a detached object under a detached parent (content building).
    void adoptDetached(Object& parent, std::unique_ptr<Object> child);
    // Replaces the scene: removes every object that does not survive scene loads, then adds these.
    void replaceScene(std::vector<std::unique_ptr<Object>> roots, std::unique_ptr<Object> templates,
                      int buildIndex);
    // Removes every object, survivors included (shutdown, tests).
    void clearAll();

private:
    friend class Object;
    friend class Component;
    struct RoutineEntry {
        Routine::Handle handle;
        Component* owner;
        Handle ownerHandle;
        WaitKind wait = WaitKind::None;
        double until = 0;
        int64_t frame = 0;  // frame in which the wait was set
        bool done = false;
        bool endPassSet = false;  // the wait was set during the end-of-frame pass
    };

    void activationChanged(Object& o);
    void refreshActive(Object& o, bool parentActive);
    void callAwakeAndEnable(Object& o);
    void startPending();
    // Called where a component becomes active and enabled: it starts at the next start pass.
    void enabled(Component& c);
    static bool startsLater(const Component* a, const Component* b) { return a->order_ > b->order_; }
    void runRoutines(bool endOfFrame);
    void resume(RoutineEntry& r);
    void afterSuspend(RoutineEntry& r);
    void processRemovals();
    void removeNow(Object& o);
    void removeComponentNow(Component& c);
    void compactComponents();
    void dropFinishedRoutines();
    void clearScene(bool survivorsToo);
    void registerTree(Object& o);
    std::unique_ptr<Object> copyTree(const Object& original);
    std::unique_ptr<Object> cloneTree(const Object& src, std::vector<std::pair<const Object*, Object*>>& map);
    void collectComponents(Object& o, std::vector<Component*>& out);
    void addLive(Component* c);

    EngineConfig config_;
    std::string contentDir_;
    Time time_;
    double accumulator_ = 0;
    Log log_;
    Random random_;
    HandleTable handles_;
    Diagnostics diag_;
    AppSettings app_;
    Prefs* prefs_ = nullptr;
    PhysicsWorld* physics_ = nullptr;
    Input* input_ = nullptr;
    Camera* camera_ = nullptr;
    AudioService* audio_ = nullptr;
    AdvertService* adverts_ = nullptr;
    UrlOpener* urls_ = nullptr;
    UiService* ui_ = nullptr;

    std::vector<std::unique_ptr<Object>> roots_;
    std::unique_ptr<Object> templates_;
    std::vector<Component*> components_;
    // The live components whose types override each per-step hook, in creation order.
    std::vector<Component*> fixedHooks_, updateHooks_, afterPhysicsHooks_, lateHooks_;
    // Components enabled in the scene and not yet started, a heap by creation order: the start calls walk
    // these, not the scene.
    std::vector<Component*> pendingStart_;
    uint64_t nextOrder_ = 0;
    bool componentsDirty_ = false;
    // The components of each looked-up type, kept until the component list changes: a look-up walks its
    // own type's list, not every component of the scene.
    struct TypeList {
        bool (*is)(Component*) = nullptr;
        std::vector<Component*> list;
    };
    mutable std::unordered_map<std::type_index, TypeList> byType_;
    // Keeps the type lists in step with components_ (same order): a new component joins the lists of its
    // types; compaction drops the removed ones.
    void componentAdded(Component* c);
    void componentsCompacted();
    template <class T>
    const std::vector<Component*>& componentsOfType() const;
    std::deque<RoutineEntry> routines_;  // references stay valid while routines start routines
    std::vector<Handle> pendingRemoval_;
    struct Delayed {
        Handle object;
        double at;
    };
    std::vector<Delayed> delayedRemoval_;
    std::vector<Handle> pendingComponentRemoval_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::string, std::pair<std::shared_ptr<const AnimatorController>, std::string>>
        controllers_;
    int sceneIndex_ = -1;
    int requestedScene_ = -1;
    bool quitRequested_ = false;
    bool focused_ = true;
    bool inFrame_ = false;
};

// Raised for engine misuse inside a frame (a missing service, say); caught and logged like a gone handle.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class T>
const std::vector<Component*>& Engine::componentsOfType() const {
    auto [it, added] = byType_.try_emplace(std::type_index(typeid(T)));
    TypeList& t = it->second;
    if (added) {
        t.is = [](Component* c) { return dynamic_cast<T*>(c) != nullptr; };
        for (Component* c : components_)
            if (t.is(c)) t.list.push_back(c);
    }
    return t.list;
}
template <class T>
T* Engine::findObjectOfType(bool includeInactive) const {
    for (Component* c : componentsOfType<T>()) {
        if (c->removed_ || c->object().isRemoved() || !c->object().inScene_) continue;
        if (!includeInactive && !c->object().activeInHierarchy()) continue;
        return dynamic_cast<T*>(c);
    }
    return nullptr;
}
template <class T>
std::vector<T*> Engine::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : componentsOfType<T>()) {
        if (c->removed_ || c->object().isRemoved() || !c->object().inScene_) continue;
        if (!includeInactive && !c->object().activeInHierarchy()) continue;
        out.push_back(dynamic_cast<T*>(c));
    }
    return out;
}
template <class S>
S* Engine::system() const {
    for (auto& s : systems_)
        if (auto* p = dynamic_cast<S*>(s.get())) return p;
    return nullptr;
}
template <class F>
void Engine::guarded(Component& c, F&& fn) {
    try {
        fn();
    } catch (const GoneError& e) {
        reportHookError(c, e.what());
    } catch (const EngineError& e) {
        reportHookError(c, e.what());
    } catch (const std::exception& e) {
        // Any other failure ends this call only; the game goes on.
        reportHookError(c, e.what());
    }
}

}  // namespace qf
