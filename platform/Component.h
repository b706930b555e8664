// The base of every behaviour: hooks the engine calls, and helpers to reach the scene.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace qf {

class Object;
class Engine;
class EngineCore;
struct TypeInfo;
struct Contact;
template <class T>
class TypeBuilder;

// Starts on a cache line: the per-step checks read its first lines, the engine's header and the first fields.
class alignas(64) Component {
public:
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    // Hooks. Only components whose object is active in the hierarchy, and that are enabled, get them.
    virtual void awake() {}        // when its object is first active
    virtual void onEnable() {}     // each time it becomes active and enabled
    virtual void start() {}        // before its first physics step or frame tick
    virtual void update() {}       // frame tick
    virtual void fixedUpdate() {}  // physics step, before the world step
    virtual void afterPhysics() {
    }  // once a frame after its physics steps (none or more), before the frame ticks
    virtual void lateUpdate() {}  // after every frame tick and routine
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerStay(const Contact&) {}
    virtual void onTriggerExit(const Contact&) {}
    virtual void onCollisionEnter(const Contact&) {}
    virtual void onCollisionStay(const Contact&) {}
    virtual void onCollisionExit(const Contact&) {}
    virtual void onApplicationFocus(bool /*focused*/) {}

    Object& object() const { return *object_; }
    Object& transform() const { return *object_; }
    Engine& engine() const;
    const TypeInfo& typeInfo() const { return *type_; }
    const std::string& typeName() const;
    const Handle& handle() const { return handle_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    // Shorthands for the object's transform.
    Vec3 position() const;
    void setPosition(Vec3 p);

    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    // Starts a timed routine owned by this component: it ends when the object is removed and is held
    // while the object is inactive. It runs at once up to its first wait.
    void startRoutine(Routine routine);
    void stopAllRoutines();

protected:
    Component() = default;
    // Copying a component copies its fields, not its place in a scene.
    Component(const Component& o) : enabled_(o.enabled_) {}

private:
    friend class Engine;
    friend class EngineCore;
    friend class Object;
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    Handle handle_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // onEnable sent and not yet matched by onDisable
    bool removed_ = false;
    uint64_t order_ = 0;  // place in the scene's creation order, for start calls
};

}  // namespace qf

#include "platform/Object.h"
