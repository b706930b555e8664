/*
 * Keeps a tree of objects that own their children and components, and works out world transforms
 * on demand. Ownership sits in unique_ptr lists, with the roots in the engine core's list, so
 * moving an object means moving its pointer between lists. Setters of local values raise a version
 * and mark the subtree stale; the resolve methods later recompute from the parent's value. Changes
 * of structure and activation are passed to the core, and path lookups walk the same lists by
 * name.
 */
#include "platform/Object.h"

#include "engine/core/ObjectPath.h"

#include <algorithm>

#include "engine/core/EngineCore.h"
#include "platform/Registry.h"

namespace qf {

Object::Object(Engine& engine, std::string name)
    : hierarchyEpoch_(&core(engine).hierarchyEpoch_), engine_(&engine), name_(std::move(name)) {
    handle_.table = &core(engine).handles();
    handle_.index = core(engine).handles().add(this, handle_.generation);
}

Object::~Object() {
    // Children and components go first so that nothing outlives its parent's handle.
    children_.clear();
    // The handles are released in a pass of their own, before the first component destructor runs.
    for (auto& c : components_)
        if (c->handle_.get()) core(*engine_).handles().release(c->handle_.index);
    components_.clear();
    if (handle_.get()) core(*engine_).handles().release(handle_.index);
}

void Object::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    if (inScene_) core(*engine_).activationChanged(*this);
}

void Object::markTransformChanged() {
    ++transformVersion_;
    // If the bits are already all set, the subtree was marked earlier and nothing below has been
    // resolved since, because resolving a child clears a bit in its parent too. The walk down can
    // therefore be skipped.
    if (stale_ != kAllStale) markStale();
}

void Object::markStale() {
    stale_ = kAllStale;
    for (auto& c : children_)
        if (c->stale_ != kAllStale) c->markStale();
}

void Object::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markTransformChanged();
}
void Object::setLocalRotation(float degrees) {
    localRotation_ = degrees;
    markTransformChanged();
}
void Object::setLocalScale(Vec3 s) {
    localScale_ = s;
    markTransformChanged();
}

const Affine& Object::resolveWorld() const {
    const Affine* parentWorld = parent_ ? &parent_->cachedWorld() : nullptr;
    // A parent that moved leaves this object's own matrix as it was: no sine and cosine again.
    if (!localKnown_ || localVersion_ != transformVersion_) {
        local_ = Affine::trs(localPosition_, localRotation_, localScale_);
        localVersion_ = transformVersion_;
        localKnown_ = true;
    }
    world_ = parentWorld ? *parentWorld * local_ : local_;
    worldEpoch_ = *hierarchyEpoch_;
    // The stored inverse belonged to the previous world matrix, so it turns stale in the same
    // step.
    stale_ = (stale_ & ~kWorld) | kInverse;
    return world_;
}

const Affine& Object::resolveInverse(const Affine& world) const {
    inverse_ = world.inverse();
    stale_ &= ~kInverse;
    return inverse_;
}

// Needs a parent. Versions only rise, so under an unchanged hierarchy a change anywhere up the
// chain alters the sum: a root at 3 and a child at 2 give 5, and after the root moves once, 6.
uint64_t Object::resolveVersions() const {
    versions_ = parent_->transformVersion() + transformVersion_;
    // A root's sum is its own version, never kept: its bit is cleared here so that a write to it looks below.
    parent_->stale_ &= ~kVersions;
    versionsEpoch_ = *hierarchyEpoch_;
    stale_ &= ~kVersions;
    return versions_;
}

float Object::resolveRotation() const {
    rotation_ = parent_->rotation() + localRotation_;
    parent_->stale_ &= ~kRotation;  // as for the versions
    rotationEpoch_ = *hierarchyEpoch_;
    stale_ &= ~kRotation;
    return rotation_;
}

// The stored position is relative to the parent, so a world position goes through the inverse of
// the parent's world matrix first. A root has no parent space and takes it as it is.
void Object::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->cachedInverse().apply(p) : p);
}

// Rotations add up along the chain: for a world angle of 90 under a parent at 30, the local angle
// becomes 60.
void Object::setRotation(float degrees) {
    setLocalRotation(parent_ ? degrees - parent_->rotation() : degrees);
}

// Multiplies the scales up the chain axis by axis and leaves rotation out: a local 3 under a
// parent's 2 gives 6. With a rotated child under an unevenly scaled parent this is an
// approximation.
Vec3 Object::lossyScale() const {
    Vec3 s = localScale_;
    if (parent_) {
        Vec3 p = parent_->lossyScale();
        s = {s.x * p.x, s.y * p.y, s.z * p.z};
    }
    return s;
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == parent_) return;
    for (Object* p = parent; p; p = p->parent_)
        if (p == this) return;  // never under its own subtree
    // The world values must be read before the move, while the old parent still defines them.
    Vec3 worldPos = position();
    float worldRot = rotation();
    Vec3 worldScale = lossyScale();

    auto& from = parent_ ? parent_->children_ : core(*engine_).roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    // Ownership is taken out of the list before the erase, which would otherwise destroy this
    // object in the middle of its own method.
    std::unique_ptr<Object> self = std::move(*it);
    from.erase(it);
    parent_ = parent;
    // Cached world values record this counter when they are computed, so raising it sets them
    // apart from values worked out under the new hierarchy.
    ++core(*engine_).hierarchyEpoch_;
    (parent ? parent->children_ : core(*engine_).roots_).push_back(std::move(self));
    core(*engine_).structureChanged();

    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        if (parent) {
            Vec3 ps = parent->lossyScale();
            // Undoes the parent's scale: a world 6 under a parent's 2 needs a local 3. A parent
            // scale of 0 cannot be divided out, so the world value is kept as the local one.
            auto safe = [](float a, float b) { return b == 0 ? a : a / b; };
            setLocalScale({safe(worldScale.x, ps.x), safe(worldScale.y, ps.y), safe(worldScale.z, ps.z)});
        } else {
            setLocalScale(worldScale);
        }
    } else {
        // The local values stay as they were, but they now mean another place in the world, so the
        // subtree has to be marked.
        markTransformChanged();
    }
    if (inScene_) core(*engine_).activationChanged(*this);
}

int Object::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : core(*engine_).roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return int(i);
    return 0;
}

void Object::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : core(*engine_).roots_;
    int from = siblingIndex();
    // siblingIndex() also answers 0 when the object is not in the list, so the slot is checked
    // before its pointer is moved.
    if (from >= int(list.size()) || list[from].get() != this) return;
    int to = std::clamp(index, 0, int(list.size()) - 1);
    if (from == to) return;
    std::unique_ptr<Object> self = std::move(list[from]);
    list.erase(list.begin() + from);
    // The target index counts after the removal: moving A to 2 in A, B, C, D first leaves B, C, D
    // and then gives B, C, A, D.
    list.insert(list.begin() + to, std::move(self));
    core(*engine_).structureChanged();
}

// A segment "Name" matches the first child of that name; "Name[k]" the child at sibling index k.
static Object* childBySegment(const std::vector<std::unique_ptr<Object>>& list, std::string_view seg) {
    // The shortest indexed segment, such as "a[0]", has four characters. For "Dot[2]" the bracket
    // is at 3 and the number is "2"; the child at index 2 must also be named "Dot". If it isn't,
    // the whole segment is tried as a plain name below.
    if (seg.size() > 3 && seg.back() == ']') {
        size_t open = seg.rfind('[');
        if (open != std::string_view::npos) {
            std::string_view num = seg.substr(open + 1, seg.size() - open - 2);
            bool digits = !num.empty() &&
                          std::all_of(num.begin(), num.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (digits) {
                size_t k = std::stoul(std::string(num));
                if (k < list.size() && list[k]->name() == seg.substr(0, open)) return list[k].get();
            }
        }
    }
    for (auto& c : list)
        if (c->name() == seg) return c.get();
    return nullptr;
}

// Resolves one segment and leaves the rest to that object's find(). There is no backtracking: if
// two siblings are named "A" and just the second has a "B", then "A/B" finds nothing. A trailing
// slash, as in "A/", gives A itself.
Object* findInList(const std::vector<std::unique_ptr<Object>>& list, std::string_view path) {
    size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    Object* o = childBySegment(list, seg);
    if (!o || slash == std::string_view::npos) return o;
    return o->find(path.substr(slash + 1));
}

Object* findScenePath(const std::vector<std::unique_ptr<Object>>& roots, Object* templates,
                      std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    // Templates are tested before the roots, so their name wins over a root that has the same one.
    if (templates && path.substr(0, slash) == templates->name())
        return slash == std::string_view::npos ? templates : templates->find(path.substr(slash + 1));
    return findInList(roots, path);
}

Object* Object::find(std::string_view path) const {
    if (path.empty()) return const_cast<Object*>(this);
    return findInList(children_, path);
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

Component& Object::addComponent(const std::string& typeName) {
    const TypeInfo* info = Registry::types().find(typeName);
    if (!info || !info->make) throw EngineError("unknown component type \"" + typeName + "\"");
    return attach(info->make());
}

Component& Object::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.object_ = this;
    ref.type_ = &Registry::types().infoFor(ref);
    ref.handle_.table = &core(*engine_).handles();
    ref.handle_.index = core(*engine_).handles().add(&ref, ref.handle_.generation);
    components_.push_back(std::move(c));
    core(*engine_).structureChanged();
    if (inScene_) {
        core(*engine_).addLive(&ref);
        if (activeInHierarchy_) {
            core(*engine_).guarded(ref, [&] {
                ref.awoken_ = true;
                ref.awake();
            });
            // awake() may have disabled the component or deactivated the object, so both are
            // checked again before onEnable().
            if (ref.enabled_ && activeInHierarchy_) {
                // Set before the hook runs, so that a setEnabled(false) from inside onEnable()
                // finds the flag and calls onDisable().
                ref.enabledNotified_ = true;
                core(*engine_).enabled(ref);
                core(*engine_).guarded(ref, [&] { ref.onEnable(); });
            }
        }
    }
    return ref;
}

bool Object::survivesSceneLoad() const {
    for (const Object* o = this; o; o = o->parent_)
        if (o->survivor_) return true;
    return false;
}

std::string Object::path() const {
    return core(*engine_).pathOf(*this);
}

// --- Component helpers that need the object ---

const std::string& Component::typeName() const {
    return type_->name;
}
Vec3 Component::position() const {
    return object_->position();
}
void Component::setPosition(Vec3 p) {
    object_->setPosition(p);
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (object_) core(engine()).structureChanged();
    if (!object_ || !object_->inScene() || !object_->activeInHierarchy()) return;
    EngineCore& e = core(engine());
    // The flag records that the component was announced as enabled, so one that was not gets no
    // onDisable() here, and one that was gets no second onEnable().
    if (on && !enabledNotified_) {
        enabledNotified_ = true;
        e.enabled(*this);
        e.guarded(*this, [&] { onEnable(); });
    } else if (!on && enabledNotified_) {
        enabledNotified_ = false;
        e.guarded(*this, [&] { onDisable(); });
    }
}

void Component::startRoutine(Routine routine) {
    core(engine()).startRoutine(*this, std::move(routine));
}
void Component::stopAllRoutines() {
    core(engine()).stopRoutines(*this);
}

}  // namespace qf
