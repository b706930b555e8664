// The whole engine: the frame loop, the scene and its building, routines, removal queues and the engine
// systems, behind the game's interface (platform/Engine.h). The app, the engine's own code and tests use
// this; the game sees only qf::Engine.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Engine.h"

namespace qf {

class EngineSystem;
struct ScriptEvent;
struct AnimatorController;
struct BuildList;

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

class EngineCore final : public Engine {
public:
    explicit EngineCore(EngineConfig config = {});
    ~EngineCore() override;

    // --- The game's interface ---
    Object& createObject(std::string name, Object* parent = nullptr) override;
    Object& instantiate(const Object& original, Vec3 position, float rotation,
                        Object* parent = nullptr) override;
    Object& instantiate(const Object& original, Object* parent = nullptr) override;
    void destroy(Object& object, float delay = 0) override;
    void destroy(Component& component) override;
    void dontDestroyOnLoad(Object& object) override;
    Object* findWithTag(std::string_view tag) const override;
    std::vector<Object*> findAllWithTag(std::string_view tag) const override;
    Object* find(std::string_view path) const override;
    std::string pathOf(const Object& o) const override;
    void loadScene(int buildIndex) override;
    bool hasScene(int buildIndex) const override;
    void notify(std::string text) override;

    // --- The scene ---
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    // Every live component, in creation order.
    const std::vector<Component*>& components() const { return components_; }
    // Loads now (outside a frame): used at start-up and by tests. Returns an error message, empty on success.
    std::string loadSceneNow(int buildIndex);
    const std::string& contentDir() const { return contentDir_; }
    Object* templatesRoot() const { return templates_.get(); }
    // An animation file (content/animations/<name>.json), read once per engine: "" or the error naming it.
    std::string animatorController(const std::string& name, std::shared_ptr<const AnimatorController>& out);

    // Tells every component that asks that the window gained or lost focus.
    void setFocus(bool focused);
    Diagnostics& diagnostics() { return diag_; }

    // --- Services, installed by the systems ---
    void setPrefs(Prefs* prefs) { prefs_ = prefs; }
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
    // The per-frame hooks of the systems, each called on the systems that override it.
    enum class SystemHook { BeginFrame, PhysicsStep, Render, EndFrame, Count };
    // Called by the empty default of a hook: that system is left out of the hook's calls from now on.
    void systemHookEmpty(EngineSystem& s, SystemHook hook) { emptyHooks_.push_back({&s, hook}); }
    // Offers an input-script line to the systems; false when none handles it.
    bool dispatchScriptEvent(const ScriptEvent& ev);
    HandleTable& handles() { return handles_; }
    // Bumped whenever objects or components come or go, turn on or off, or change parent or sibling
    // order: caches of what the scene's tree looks like (the UI's layout) compare it instead of walking.
    uint64_t structureVersion() const { return structureVersion_; }
    void structureChanged() { ++structureVersion_; }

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

    // Bumped whenever an object gets another parent (world poses kept by objects and systems are stale).
    uint64_t hierarchyEpoch() const { return hierarchyEpoch_; }

protected:
    const std::vector<Component*>& componentsOfType(std::type_index type,
                                                    bool (*is)(Component*)) const override;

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
        // The structure version at which the owner was last found there, in the scene and active: until the
        // structure changes it still is, and a pass need not look at it (a never-seen version at first).
        uint64_t liveAt = ~uint64_t(0);
    };

    // Whether a hooked component's per-step hook runs now: isActiveAndEnabled() without its test for an
    // object, which every component in the hook lists has.
    static bool ticks(const Component* c) {
        return c->started_ && c->enabled_ && !c->removed_ && c->object_->inScene_ &&
               c->object_->activeInHierarchy_;
    }
    void activationChanged(Object& o);
    void refreshActive(Object& o, bool parentActive);
    void startPending();
    // Called where a component becomes active and enabled: it starts at the next start pass.
    void enabled(Component& c);
    static bool startsLater(const Component* a, const Component* b) { return a->order_ > b->order_; }
    void runRoutines(bool endOfFrame);
    void resume(RoutineEntry& r);
    void dropEmptyHooks();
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
    // Keeps the type lists in step with components_ (same order): a new component joins the lists of its
    // types; compaction drops the removed ones.
    void componentAdded(Component* c);
    void componentsCompacted();

    EngineConfig config_;
    std::string contentDir_;
    // The build list, read once at start so scene queries never touch the disk; on a read error the
    // message, returned by every scene load.
    std::unique_ptr<BuildList> buildList_;
    std::string buildListError_;
    double accumulator_ = 0;
    // The physics step as its decimal, for the step's bits it was found for (none yet: a NaN's bits).
    uint32_t stepBits_ = 0xffffffffu;
    double stepDecimal_ = 0;
    HandleTable handles_;
    Diagnostics diag_;

    std::vector<std::unique_ptr<Object>> roots_;
    std::unique_ptr<Object> templates_;
    std::vector<Component*> components_;
    // The live components whose types override a per-step hook, in creation order, and the places of those
    // that ticked when the list was last walked: while nothing that ticks() reads has changed since (no
    // structure change, no start), a walk calls just these and reads no other component or object.
    struct HookList {
        std::vector<Component*> list;
        struct Ticking {
            Component* component;
            size_t place;  // in list
        };
        std::vector<Ticking> ticking;
        uint64_t builtAt = 0;
        size_t builtSize = 0;
        bool built = false;
    };
    HookList fixedHooks_, updateHooks_, afterPhysicsHooks_, lateHooks_;
    // Calls `call(c)` on each component of `h` that ticks, in list order, as a walk checking ticks() before
    // each call would; a change met during the walk sends the rest of it to those checks.
    template <class F>
    void runHooks(HookList& h, F&& call);
    void refreshTicking(HookList& h, size_t n);
    void hooksStale() {
        fixedHooks_.built = updateHooks_.built = afterPhysicsHooks_.built = lateHooks_.built = false;
    }
    // Components enabled in the scene and not yet started, a heap by creation order: the start calls walk
    // these, not the scene.
    std::vector<Component*> pendingStart_;
    uint64_t nextOrder_ = 0;
    // Bumped whenever an object gets another parent: the world matrices objects keep are found again.
    uint64_t hierarchyEpoch_ = 0;
    bool componentsDirty_ = false;
    // The components of each looked-up type, kept until the component list changes: a look-up walks its
    // own type's list, not every component of the scene.
    struct TypeList {
        bool (*is)(Component*) = nullptr;
        std::vector<Component*> list;
        // is() by the component's own class, which alone decides it: each class is cast once, not each
        // component that joins the scene (a scene holds a few dozen classes and spawns many copies).
        std::unordered_map<const std::type_info*, bool> byClass;
        bool matches(Component* c) {
            auto [it, added] = byClass.try_emplace(&typeid(*c), false);
            if (added) it->second = is(c);
            return it->second;
        }
    };
    mutable std::unordered_map<std::type_index, TypeList> byType_;
    // A deque so that a reference stays valid while routines start routines.
    std::deque<RoutineEntry> routines_;
    bool routinesFinished_ = false;  // some entry is done and waits to be dropped
    // Some routine may wait for the end of the frame: the end-of-frame pass has nothing to do otherwise.
    bool endOfFrameWaits_ = false;
    std::vector<Handle> pendingRemoval_;
    struct Delayed {
        Handle object;
        double at;
    };
    std::vector<Delayed> delayedRemoval_;
    std::vector<Handle> pendingComponentRemoval_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    // For each per-frame hook, the systems it is called on, in the order they were added.
    std::array<std::vector<EngineSystem*>, size_t(SystemHook::Count)> hooked_;
    struct EmptyHook {
        EngineSystem* system;
        SystemHook hook;
    };
    std::vector<EmptyHook> emptyHooks_;  // found during the last hook pass
    std::unordered_map<std::string, std::pair<std::shared_ptr<const AnimatorController>, std::string>>
        controllers_;
    int requestedScene_ = -1;
    bool inFrame_ = false;
    uint64_t structureVersion_ = 0;
};

// The engine behind a component's engine(): there is one implementation, so engine code reaches the rest
// of it from the game's interface.
inline EngineCore& core(Engine& e) {
    return static_cast<EngineCore&>(e);
}
inline const EngineCore& core(const Engine& e) {
    return static_cast<const EngineCore&>(e);
}

template <class S>
S* EngineCore::system() const {
    for (auto& s : systems_)
        if (auto* p = dynamic_cast<S*>(s.get())) return p;
    return nullptr;
}
template <class F>
void EngineCore::guarded(Component& c, F&& fn) {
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
