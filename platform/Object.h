// Scene objects: name, tag, active flag, transform, parent and ordered children, components.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace qf {

class Engine;
class EngineCore;

class alignas(64) Object {
public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) {
        tag_ = std::move(tag);
        ++tagVersion_;
    }
    // Bumped whenever the tag is set: who keeps a copy of it can tell it is still current.
    uint32_t tagVersion() const { return tagVersion_; }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Local transform, relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    float localRotation() const { return localRotation_; }  // degrees about the depth axis
    void setLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    // World transform.
    // The world matrix's translation is the parent's matrix applied to the local place (the same sums):
    // asking for it does not make this object's own matrix, with its sine and cosine.
    Vec3 position() const { return parent_ ? parent_->cachedWorld().apply(localPosition_) : localPosition_; }
    void setPosition(Vec3 p);
    // Rotations add up along the parents; mirroring lives in the scale (as the renderer's matrix shows it).
    float rotation() const {
        if (!parent_) return localRotation_;
        return fresh(kRotation, rotationEpoch_) ? rotation_ : resolveRotation();
    }
    void setRotation(float degrees);
    Vec3 lossyScale() const;
    Affine worldMatrix() const { return cachedWorld(); }
    Vec3 transformPoint(Vec3 local) const { return cachedWorld().apply(local); }
    Vec3 inverseTransformPoint(Vec3 world) const { return cachedInverse().apply(world); }
    // Bumped whenever this object's or an ancestor's transform is set from code.
    uint64_t transformVersion() const {
        if (!parent_) return transformVersion_;
        return fresh(kVersions, versionsEpoch_) ? versions_ : resolveVersions();
    }

    Object* parent() const { return parent_; }
    // Re-parents; with keepWorld the world position, rotation and scale stay where they are.
    void setParent(Object* parent, bool keepWorld = true);
    size_t childCount() const { return children_.size(); }
    Object* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(1 << 30); }
    // A descendant by a "/"-separated path of names, or nullptr.
    Object* find(std::string_view path) const;
    Object* root();

    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    T& addComponent();
    Component& addComponent(const std::string& typeName);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    Engine& engine() const { return *engine_; }
    const Handle& handle() const { return handle_; }
    // Marked for removal at the end of this frame.
    bool isRemoved() const { return removed_; }
    bool survivesSceneLoad() const;
    std::string path() const;

    // In the scene (not a template, not being built, not yet freed).
    bool inScene() const { return inScene_; }

private:
    friend class Engine;
    friend class EngineCore;
    Object(Engine& engine, std::string name);
    Component& attach(std::unique_ptr<Component> c);
    void markTransformChanged();
    void markStale();

    // Set bits: the caches below that a transform write made stale. Values are found parents first (a root's
    // bits are cleared as its children's are found), so a write sets all bits here and down the subtree,
    // stopping where all are set already: nothing below is current there. A clear bit at the hierarchy epoch
    // its value was found at means nothing along the parents changed since.
    enum : uint8_t { kWorld = 1, kInverse = 2, kVersions = 4, kRotation = 8, kAllStale = 15 };
    bool fresh(uint8_t bit, uint64_t epoch) const { return !(stale_ & bit) && epoch == *hierarchyEpoch_; }
    const Affine& cachedWorld() const { return fresh(kWorld, worldEpoch_) ? world_ : resolveWorld(); }
    // The inverse is made from this object's own matrix: kept until that is made again.
    const Affine& cachedInverse() const {
        const Affine& world = cachedWorld();
        return stale_ & kInverse ? resolveInverse(world) : inverse_;
    }
    const Affine& resolveWorld() const;
    const Affine& resolveInverse(const Affine& world) const;
    uint64_t resolveVersions() const;
    float resolveRotation() const;

    // What every step asks of an object (removed, in the scene, its versions and caches' epochs) comes
    // first, so that the checks read one cache line; the object starts on one.
    const uint64_t* hierarchyEpoch_;  // the engine's: bumped whenever a parent changes anywhere
    Object* parent_ = nullptr;
    uint64_t transformVersion_ = 0;
    // transformVersion(), worldMatrix() and rotation() as last found (below), with the epochs.
    mutable uint64_t versions_ = 0, versionsEpoch_ = 0;
    mutable uint64_t worldEpoch_ = 0;
    mutable uint64_t rotationEpoch_ = 0;
    mutable uint8_t stale_ = kAllStale;
    bool active_ = true;
    bool activeInHierarchy_ = false;
    bool removed_ = false;
    bool survivor_ = false;
    bool inScene_ = false;  // false while being built (content, copies) or once detached for removal
    mutable bool localKnown_ = false;
    // The second line: what a transform write touches (the local pose, and the children it marks stale).
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    mutable float rotation_ = 0;
    std::vector<std::unique_ptr<Object>> children_;
    Engine* engine_;
    mutable Affine world_, inverse_;
    // The local transform as a matrix, for the transformVersion_ it was made at.
    mutable Affine local_;
    mutable uint64_t localVersion_ = 0;
    Handle handle_;
    std::string name_;
    std::string tag_ = "Untagged";
    uint32_t tagVersion_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

using Transform = Object;

template <class T>
T* Object::getComponent() const {
    for (auto& c : components_)
        if (!c->removed_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}
template <class T>
std::vector<T*> Object::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->removed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}
template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (auto& ch : children_)
        if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}
template <class T>
std::vector<T*> Object::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (auto& ch : children_)
        for (T* t : ch->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}
template <class T>
T* Object::getComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
}
template <class T>
T& Object::addComponent() {
    return static_cast<T&>(attach(std::make_unique<T>()));
}

template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return object_->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
    return object_->getComponentInParent<T>();
}

// Inline, like the engine: hooks ask for both every frame.
inline Engine& Component::engine() const {
    return object_->engine();
}
inline bool Component::isActiveAndEnabled() const {
    return enabled_ && !removed_ && object_ && object_->inScene() && object_->activeInHierarchy();
}

}  // namespace qf
