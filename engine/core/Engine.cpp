/*
 * Runs the object scene frame by frame: it owns the object trees, the live component lists, the
 * routines, the systems and the scene switch. Objects are built detached, enter through
 * addToScene, which registers the whole tree before any awake runs, and leave through destroy,
 * which only marks and queues them until processRemovals frees them late in the frame. frame()
 * sets the order: start, physics steps, update hooks, routines, render, removals, and last a
 * requested scene change. Hooks may change the scene while a list is being walked, so passes
 * compare structureVersion_ with the value they began with. Lists of raw component pointers are
 * compacted before the components are freed.
 */
#include "engine/core/EngineCore.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <unordered_map>

#include "engine/core/AnimatorController.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/ObjectPath.h"
#include "platform/Prefs.h"
#include "platform/Registry.h"

namespace qf {

// Slack for comparing summed times: ten additions of 0.1 give 0.9999999999999999, which must still
// count as 1.
static constexpr double kTimeEpsilon = 1e-9;

// A float step as the decimal it was written as (0.001f as 0.001), so that whole numbers of steps fit a
// second exactly.
static double decimalOf(float v) {
    // Widening 0.1f directly gives about 0.10000000149, so ten steps would need 1.0000000149
    // seconds. That is more than kTimeEpsilon forgives, and the tenth step would slip to a later
    // frame.
    return std::strtod(floatText(v).c_str(), nullptr);
}

// The base is initialized from config before config_ takes it by move, so the seed and headless
// flag are read in time.
EngineCore::EngineCore(EngineConfig config)
    : Engine(config.seed, config.headless), config_(std::move(config)) {
    contentDir_ = config_.contentDir.empty() ? std::string(QF_CONTENT_DIR) : config_.contentDir;
    buildList_ = std::make_unique<BuildList>();
    buildListError_ = loadBuildList(contentDir_, *buildList_);
    // A failed read may leave some entries behind, so the list is emptied. The engine still comes
    // up; the stored message makes hasScene answer false and is what loadSceneNow returns.
    if (!buildListError_.empty()) *buildList_ = {};
}

// Systems hear sceneUnloading while the objects still exist and shuttingDown once they are gone.
// Routines left after clearAll still own coroutine frames, which have to be destroyed by hand.
EngineCore::~EngineCore() {
    for (auto& s : systems_) s->sceneUnloading(*this);
    clearAll();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    for (auto& s : systems_) s->shuttingDown(*this);
    // In the order they were added: a system that began a slow teardown above is destroyed after those
    // before it.
    for (auto& list : hooked_) list.clear();
    for (auto& s : systems_) s.reset();
    systems_.clear();
}

// A negative scale becomes 0. Game time then stands still and frame() takes no physics step, while
// real time goes on.
void Engine::setTimeScale(float scale) {
    time_.timeScale = std::max(0.0f, scale);
}

// Zero and negative values are ignored and the old step stays: frame() subtracts the step until
// the accumulator runs out, which a zero step would never achieve.
void Engine::setPhysicsStep(float seconds) {
    if (seconds > 0) time_.fixedDeltaTime = seconds;
}

void EngineCore::notify(std::string text) {
    // Only the newest notice is compared, and its time is not renewed by a repeat. A text sent
    // every frame, with no other in between, is therefore listed about once every 5 real seconds.
    // The list holds at most 100 entries and drops the oldest first.
    auto& list = diag_.notices;
    // The same words again while they still show say nothing new.
    if (!list.empty() && list.back().text == text && time_.realtime - list.back().realtime < 5) return;
    if (list.size() >= 100) list.erase(list.begin());
    list.push_back({time_.frameCount, time_.realtime, std::move(text)});
}

void Engine::missing(const char* what) {
    throw EngineError(what);
}

// The base versions of these four hooks run only for a system that does not override them. They
// report the hook as empty, so that the system can be taken out of that hook's list and later
// frames skip the call.
void EngineSystem::beginFrame(EngineCore& e) {
    e.systemHookEmpty(*this, EngineCore::SystemHook::BeginFrame);
}
void EngineSystem::physicsStep(EngineCore& e, float) {
    e.systemHookEmpty(*this, EngineCore::SystemHook::PhysicsStep);
}
void EngineSystem::render(EngineCore& e) {
    e.systemHookEmpty(*this, EngineCore::SystemHook::Render);
}
void EngineSystem::endFrame(EngineCore& e) {
    e.systemHookEmpty(*this, EngineCore::SystemHook::EndFrame);
}

EngineSystem& EngineCore::addSystem(std::unique_ptr<EngineSystem> system) {
    systems_.push_back(std::move(system));
    // A new system goes into every hook list at first; the empty ones are found out when they are
    // first called. The order of adding is the order of calling.
    for (auto& list : hooked_) list.push_back(systems_.back().get());
    return *systems_.back();
}

// Called after a walk over a hook list, not during it, because erasing from the vector would break
// the loop that is reading it.
void EngineCore::dropEmptyHooks() {
    for (const EmptyHook& h : emptyHooks_) std::erase(hooked_[size_t(h.hook)], h.system);
    emptyHooks_.clear();
}

// Systems are asked in the order they were added, and the first to return true ends the search.
// False means that none took the event.
bool EngineCore::dispatchScriptEvent(const ScriptEvent& ev) {
    for (auto& s : systems_)
        if (s->scriptEvent(*this, ev)) return true;
    return false;
}

// --- Objects ---

std::unique_ptr<Object> EngineCore::newObject(std::string name) {
    return std::unique_ptr<Object>(new Object(*this, std::move(name)));
}

// Parents come before their children, and removeNow runs its hooks in this order.
void EngineCore::collectComponents(Object& o, std::vector<Component*>& out) {
    for (auto& c : o.components_) out.push_back(c.get());
    for (auto& ch : o.children_) collectComponents(*ch, out);
}

void EngineCore::addLive(Component* c) {
    components_.push_back(c);
    // The number grows with each component that enters the scene and is not reused. startPending
    // sorts by it, and the hook lists keep the same order because they are only appended to.
    c->order_ = ++nextOrder_;
    const TypeInfo& t = c->typeInfo();
    if (t.hasFixedUpdate) fixedHooks_.list.push_back(c);
    if (t.hasUpdate) updateHooks_.list.push_back(c);
    if (t.hasAfterPhysics) afterPhysicsHooks_.list.push_back(c);
    if (t.hasLateUpdate) lateHooks_.list.push_back(c);
    componentAdded(c);
}

const std::vector<Component*>& EngineCore::componentsOfType(std::type_index type,
                                                            bool (*is)(Component*)) const {
    // The first request for a type scans the live components; afterwards componentAdded and
    // componentsCompacted keep the list current. `is` is stored on that first request and ignored
    // on later ones.
    auto [it, added] = byType_.try_emplace(type);
    TypeList& t = it->second;
    if (added) {
        t.is = is;
        for (Component* c : components_)
            if (t.matches(c)) t.list.push_back(c);
    }
    return t.list;
}

void EngineCore::componentAdded(Component* c) {
    for (auto& [type, t] : byType_)
        if (t.matches(c)) t.list.push_back(c);
}

void EngineCore::componentsCompacted() {
    for (auto& [type, t] : byType_) std::erase_if(t.list, [](Component* c) { return c->removed_; });
}

// Runs no hooks itself, so the whole tree is in the component lists before the first awake. An
// object's own components are numbered before those of its children.
void EngineCore::registerTree(Object& o) {
    ++hierarchyEpoch_;
    o.inScene_ = true;
    for (auto& c : o.components_) addLive(c.get());
    for (auto& ch : o.children_) {
        ch->parent_ = &o;
        registerTree(*ch);
    }
}

// Registration must come before activationChanged: refreshActive treats an object with inScene_
// unset as inactive and would skip its awake and onEnable.
Object& EngineCore::addToScene(std::unique_ptr<Object> root, Object* parent) {
    Object& ref = *root;
    ref.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(root));
    registerTree(ref);
    activationChanged(ref);
    return ref;
}

// Only links the child. It is not registered and gets no hooks here; that happens when the tree it
// belongs to goes through addToScene.
void EngineCore::adoptDetached(Object& parent, std::unique_ptr<Object> child) {
    child->parent_ = &parent;
    ++hierarchyEpoch_;
    parent.children_.push_back(std::move(child));
}

Object& EngineCore::createObject(std::string name, Object* parent) {
    return addToScene(newObject(std::move(name)), parent);
}

std::unique_ptr<Object> EngineCore::cloneTree(const Object& src,
                                              std::vector<std::pair<const Object*, Object*>>& map) {
    auto copy = newObject(src.name());
    // Each source object is paired with its copy, so that copyTree can redirect references once
    // the whole tree exists.
    map.emplace_back(&src, copy.get());
    copy->tag_ = src.tag_;
    copy->active_ = src.active_;
    copy->localPosition_ = src.localPosition_;
    copy->localRotation_ = src.localRotation_;
    copy->localScale_ = src.localScale_;
    for (auto& c : src.components_) {
        const TypeInfo& info = c->typeInfo();
        // A component without a clone function is reported and left out; the rest of the tree is
        // still copied.
        if (!info.clone) {
            log_.engineError("cannot copy component " + info.name + " of " + pathOf(src) +
                             ": its type is not registered");
            continue;
        }
        copy->attach(info.clone(*c));
    }
    for (auto& ch : src.children_) {
        auto child = cloneTree(*ch, map);
        child->parent_ = copy.get();
        copy->children_.push_back(std::move(child));
    }
    return copy;
}

// Copies a tree with its current state; references into the tree are pointed at the copies.
std::unique_ptr<Object> EngineCore::copyTree(const Object& original) {
    std::vector<std::pair<const Object*, Object*>> map;
    auto root = cloneTree(original, map);
    std::unordered_map<const Object*, Object*> lookup(map.begin(), map.end());
    Remap remap = [&lookup](Object* o) -> Object* {
        auto it = lookup.find(o);
        return it == lookup.end() ? o : it->second;
    };
    // This is a second pass because a field may refer to an object that is copied later than its
    // owner. A reference to a sibling inside the tree moves to the copied sibling; one to an
    // object outside the tree stays as it was.
    for (auto& [src, dst] : map)
        for (auto& c : dst->components_)
            for (const FieldInfo& f : c->typeInfo().fields)
                if (f.remap) f.remap(*c, remap);
    root->parent_ = nullptr;
    ++hierarchyEpoch_;
    return root;
}

// Under a given parent the copy keeps the original's local placement. Without one it takes the
// world placement: an original at local x 1 under an unrotated, unscaled parent at x 10 is copied
// to x 11.
Object& EngineCore::instantiate(const Object& original, Object* parent) {
    auto root = copyTree(original);
    if (!parent) {
        // At the root, a copy stands where its original stands in the world.
        root->localPosition_ = original.position();
        root->localRotation_ = original.rotation();
        root->localScale_ = original.lossyScale();
        root->markTransformChanged();
    }
    return addToScene(std::move(root), parent);
}

Object& EngineCore::instantiate(const Object& original, Vec3 position, float rotation, Object* parent) {
    auto root = copyTree(original);
    Object* r = root.get();
    r->parent_ = parent;  // so that the world placement below is relative to the new parent
    r->setPosition(position);
    r->setRotation(rotation);
    // The link was only lent for the placement; addToScene sets it again when it puts the copy
    // into the parent's child list.
    r->parent_ = nullptr;
    ++hierarchyEpoch_;
    return addToScene(std::move(root), parent);
}

// A delay counts in game time, so it stands still while the time scale is 0. Without a delay the
// whole subtree is marked removed at once, but onDisable, onDestroy and the freeing wait for
// processRemovals. The object therefore stays valid memory for the rest of the hook that destroyed
// it.
void EngineCore::destroy(Object& object, float delay) {
    if (delay > 0) {
        delayedRemoval_.push_back({object.handle(), time_.time + delay});
        return;
    }
    // Also covers a child whose parent was destroyed earlier, since the parent's call marked it.
    if (object.removed_) return;
    structureChanged();
    std::vector<Object*> stack{&object};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->removed_ = true;
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    pendingRemoval_.push_back(object.handle());
}

// Unlike an object, the component is not marked here; removed_ is set only when the queue is
// worked off.
void EngineCore::destroy(Component& component) {
    pendingComponentRemoval_.push_back(component.handle());
}

void EngineCore::dontDestroyOnLoad(Object& object) {
    // The mark goes on the root because clearScene looks only at roots, so the whole tree around
    // the object survives.
    Object& r = *object.root();
    r.survivor_ = true;
}

Object* EngineCore::findWithTag(std::string_view tag) const {
    for (Object* o : findAllWithTag(tag)) return o;
    return nullptr;
}

std::vector<Object*> EngineCore::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    std::vector<Object*> stack;
    // Roots and children are pushed in reverse, so they are popped in scene order, each parent
    // before its children. findWithTag relies on this for its first match.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // Skipping an object here skips its subtree too, since its children are never pushed.
        if (o->removed_ || !o->activeInHierarchy_) continue;
        if (o->tag_ == tag) out.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

Object* EngineCore::find(std::string_view path) const {
    return findScenePath(roots_, templates_.get(), path);
}

std::string EngineCore::animatorController(const std::string& name,
                                           std::shared_ptr<const AnimatorController>& out) {
    auto it = controllers_.find(name);
    // Failures are cached as well: a name that failed once returns the same message later without
    // reading the file again.
    if (it == controllers_.end()) {
        std::shared_ptr<const AnimatorController> c;
        std::string err = loadAnimatorController(contentDir_, name, c);
        it = controllers_.emplace(name, std::make_pair(std::move(c), std::move(err))).first;
    }
    out = it->second.first;
    return it->second.second;
}

// Builds the path from the object up to its root and then joins it in reverse. An index is added
// only when an earlier sibling has the same name, and it is the position among all siblings: in
// Door, Lamp, Door the first is "Door" and the last "Door[2]".
std::string EngineCore::pathOf(const Object& o) const {
    std::vector<std::string> parts;
    for (const Object* p = &o; p; p = p->parent_) {
        const std::vector<std::unique_ptr<Object>>* list;
        if (p->parent_)
            list = &p->parent_->children_;
        else if (p == templates_.get())
            list = nullptr;
        else
            list = &roots_;
        std::string seg = p->name_;
        if (list) {
            size_t index = 0;
            bool earlier = false;
            for (size_t i = 0; i < list->size(); ++i) {
                if ((*list)[i].get() == p) {
                    index = i;
                    break;
                }
                if ((*list)[i]->name_ == p->name_) earlier = true;
            }
            if (earlier) seg += "[" + std::to_string(index) + "]";
        }
        parts.push_back(std::move(seg));
    }
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += *it;
    }
    return out;
}

// --- Activation ---

void EngineCore::activationChanged(Object& o) {
    structureChanged();
    bool parentActive = o.parent_ ? o.parent_->activeInHierarchy_ : true;
    // A parent outside the scene counts as inactive, so changes inside a detached tree wake
    // nothing.
    if (o.parent_ && !o.parent_->inScene_) parentActive = false;
    refreshActive(o, parentActive);
}

void EngineCore::refreshActive(Object& o, bool parentActive) {
    bool now = parentActive && o.active_ && o.inScene_;
    if (now != o.activeInHierarchy_) {
        o.activeInHierarchy_ = now;
        // Walked by index because a hook may add components to this object, which can move the
        // vector's storage; the components themselves stay where they are on the heap.
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (now) {
                // awake runs once in a component's life, at its first activation, even when the
                // component itself is disabled.
                if (!c.awoken_) {
                    c.awoken_ = true;
                    guarded(c, [&] { c.awake(); });
                }
                // The object is checked again because awake may have just switched it off.
                // enabledNotified_ pairs the hooks: onDisable follows only an onEnable that was
                // given, and neither comes twice in a row.
                if (c.enabled_ && !c.enabledNotified_ && o.activeInHierarchy_) {
                    c.enabledNotified_ = true;
                    enabled(c);
                    guarded(c, [&] { c.onEnable(); });
                }
            } else if (c.enabledNotified_) {
                c.enabledNotified_ = false;
                guarded(c, [&] { c.onDisable(); });
            }
        }
    }
    // Children are visited even if this object did not change. They get its current state rather
    // than `now`, since a hook above may have changed it.
    for (size_t i = 0; i < o.children_.size(); ++i) refreshActive(*o.children_[i], o.activeInHierarchy_);
}

void EngineCore::setFocus(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    // The count is fixed first, so components added by a hook are not told in this pass.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->isActiveAndEnabled()) guarded(*c, [&] { c->onApplicationFocus(focused); });
    }
}

// --- Errors ---

void EngineCore::reportHookError(const Component& c, const char* what) {
    std::string fields;
    // Names the fields that report their target as gone, so the message can end in, say, "(gone:
    // target, door)".
    for (const FieldInfo& f : c.typeInfo().fields)
        if (f.gone && f.gone(c)) fields += (fields.empty() ? "" : ", ") + f.name;
    std::string text = c.typeName() + " on " + pathOf(c.object()) + ": " + what;
    if (!fields.empty()) text += " (gone: " + fields + ")";
    log_.engineError(text);
}

// --- Routines ---

void EngineCore::startRoutine(Component& owner, Routine routine) {
    // The engine takes over the coroutine handle here. The routine runs at once, inside this call,
    // up to its first wait; an empty handle is ignored.
    Routine::Handle h = routine.release();
    if (!h) return;
    routines_.push_back(RoutineEntry{h, &owner, owner.handle(), WaitKind::None, 0, time_.frameCount, false});
    resume(routines_.back());
}

void EngineCore::stopRoutines(const Component& owner) {
    // The handle is compared along with the address, as a later component may be given the same
    // address. Routines are only marked, because the caller may be one of them and a running
    // coroutine must not be destroyed.
    for (auto& r : routines_)
        if (r.owner == &owner && r.ownerHandle == owner.handle()) r.done = routinesFinished_ = true;
}

void EngineCore::resume(RoutineEntry& r) {
    Routine::Handle h = r.handle;
    r.wait = WaitKind::None;
    h.resume();
    if (h.promise().error) {
        // The error is taken out of the promise and ends the routine. The owner is looked up
        // through its handle because it may be gone by now; the message then does without its
        // name.
        std::exception_ptr err = std::exchange(h.promise().error, nullptr);
        r.done = routinesFinished_ = true;
        Component* owner = static_cast<Component*>(r.ownerHandle.get());
        try {
            std::rethrow_exception(err);
        } catch (const std::exception& e) {
            if (owner)
                reportHookError(*owner, e.what());
            else
                log_.engineError(std::string("routine ended: ") + e.what());
        } catch (...) {
            log_.engineError("routine ended by an unknown error");
        }
        return;
    }
    if (h.done()) {
        r.done = routinesFinished_ = true;
        return;
    }
    r.wait = h.promise().wait;
    r.frame = time_.frameCount;
    if (r.wait == WaitKind::EndOfFrame) endOfFrameWaits_ = true;
    // Waits are kept as absolute times: 2 game seconds asked for at time 10 end at 12.
    if (r.wait == WaitKind::GameSeconds)
        r.until = time_.time + h.promise().amount;
    else if (r.wait == WaitKind::RealSeconds)
        r.until = time_.realtime + h.promise().amount;
}

void EngineCore::runRoutines(bool endOfFrame) {
    // Cleared first and raised again by each routine that still waits for the end of a frame, so
    // frame() can skip the second pass when none does.
    if (endOfFrame) endOfFrameWaits_ = false;
    // Routines started during this pass have already run to their first wait and are not visited
    // until the next pass.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& r = routines_[i];
        if (r.done) continue;
        // The owner is looked up only when the structure has changed since the last check;
        // otherwise the earlier answer still holds.
        if (r.liveAt != structureVersion_) {
            Component* owner = static_cast<Component*>(r.ownerHandle.get());
            if (!owner || owner->removed_) {
                r.done = routinesFinished_ = true;
                continue;
            }
            // Held or not, it may still be waiting after this pass: the next end-of-frame pass looks again.
            if (r.wait == WaitKind::EndOfFrame) endOfFrameWaits_ = true;
            // A routine whose owner is inactive is kept, not ended. Its end time stays fixed, so
            // it may be due as soon as the owner is active again.
            if (!owner->object().inScene_ || !owner->object().activeInHierarchy()) continue;  // held
            r.liveAt = structureVersion_;
        } else if (r.wait == WaitKind::EndOfFrame) {
            endOfFrameWaits_ = true;
        }
        bool ready = false;
        // A wait set in frame 7 is looked at from frame 8 on, so a routine started in an update
        // hook does not go on in the same frame's pass.
        bool later = time_.frameCount > r.frame;
        switch (r.wait) {
            case WaitKind::None:
            case WaitKind::NextFrame:
                ready = !endOfFrame && later;
                break;
            case WaitKind::GameSeconds:
                ready = !endOfFrame && later && time_.time + kTimeEpsilon >= r.until;
                break;
            case WaitKind::RealSeconds:
                ready = !endOfFrame && later && time_.realtime + kTimeEpsilon >= r.until;
                break;
            case WaitKind::EndOfFrame:
                // A wait set earlier in this frame, outside the end pass, is met at this frame's
                // end; one set in the end pass needs a later frame.
                ready = endOfFrame && (later || !r.endPassSet);
                break;
        }
        if (!ready) continue;
        r.endPassSet = endOfFrame;
        resume(r);
    }
}

// --- Removal ---

void EngineCore::processRemovals() {
    // Delayed removals that are due now.
    for (size_t i = 0; i < delayedRemoval_.size();) {
        if (time_.time + kTimeEpsilon >= delayedRemoval_[i].at) {
            // destroy queues the object in pendingRemoval_, so the loop below frees it in this
            // same call. An object that went earlier no longer resolves and is skipped.
            if (auto* o = static_cast<Object*>(delayedRemoval_[i].object.get())) destroy(*o);
            delayedRemoval_.erase(delayedRemoval_.begin() + long(i));
        } else {
            ++i;
        }
    }
    // Removal hooks may destroy more, so this repeats until both queues are empty. Each round
    // works on queues moved aside, which lets hooks add to the members without disturbing the
    // walk.
    while (!pendingRemoval_.empty() || !pendingComponentRemoval_.empty()) {
        auto objects = std::move(pendingRemoval_);
        pendingRemoval_.clear();
        auto comps = std::move(pendingComponentRemoval_);
        pendingComponentRemoval_.clear();
        for (Handle h : comps)
            if (auto* c = static_cast<Component*>(h.get())) removeComponentNow(*c);
        for (Handle h : objects)
            if (auto* o = static_cast<Object*>(h.get())) removeNow(*o);
    }
    compactComponents();
}

// The reference is dead when this returns. onDestroy goes only to a component that was awoken, and
// after its onDisable.
void EngineCore::removeComponentNow(Component& c) {
    if (c.removed_) return;
    if (c.enabledNotified_) {
        c.enabledNotified_ = false;
        guarded(c, [&] { c.onDisable(); });
    }
    if (c.awoken_) guarded(c, [&] { c.onDestroy(); });
    stopRoutines(c);
    c.removed_ = true;
    structureChanged();
    componentsDirty_ = true;
    // The lists hold raw pointers, so the component must leave them before the erase below frees
    // it.
    compactComponents();
    Object& o = c.object();
    handles_.release(c.handle_.index);
    auto it =
        std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) o.components_.erase(it);
}

void EngineCore::removeNow(Object& o) {
    std::vector<Component*> comps;
    collectComponents(o, comps);
    // The hooks run in passes over the whole tree: each onDisable, then each onDestroy, and only
    // then the marking. While onDestroy runs, the other components of the tree still exist and can
    // be reached.
    for (Component* c : comps) {
        if (c->enabledNotified_) {
            c->enabledNotified_ = false;
            guarded(*c, [&] { c->onDisable(); });
        }
    }
    for (Component* c : comps)
        if (c->awoken_ && !c->removed_) guarded(*c, [&] { c->onDestroy(); });
    for (Component* c : comps) {
        stopRoutines(*c);
        c->removed_ = true;
    }
    structureChanged();
    componentsDirty_ = true;
    compactComponents();
    // Detach and free the tree; the destructors release the handles.
    auto& list = o.parent_ ? o.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &o; });
    if (it != list.end()) {
        // The tree is held here while its entry is erased, so it is no longer in the list when its
        // destructors run.
        std::unique_ptr<Object> dead = std::move(*it);
        list.erase(it);
    }
}

void EngineCore::compactComponents() {
    if (!componentsDirty_) return;
    componentsDirty_ = false;
    auto removed = [](Component* c) { return c->removed_; };
    std::erase_if(components_, removed);
    std::erase_if(fixedHooks_.list, removed);
    std::erase_if(updateHooks_.list, removed);
    std::erase_if(afterPhysicsHooks_.list, removed);
    std::erase_if(lateHooks_.list, removed);
    hooksStale();
    // Erasing from the middle can break the heap order that startPending pops by, so the heap is
    // rebuilt.
    if (std::erase_if(pendingStart_, removed) > 0)
        std::make_heap(pendingStart_.begin(), pendingStart_.end(), startsLater);
    componentsCompacted();
    dropFinishedRoutines();
}

void EngineCore::dropFinishedRoutines() {
    // Finished routines are dropped here, outside any routine pass; most frames finish none.
    if (!routinesFinished_) return;
    routinesFinished_ = false;
    for (auto& r : routines_)
        if (r.done && r.handle) {
            r.handle.destroy();
            r.handle = {};
        }
    // Destroying a coroutine frame runs the destructors of its locals, which may finish other
    // routines. Those still have their handles, so they stay in the list, and the flag cleared
    // beforehand is raised again for the next call.
    std::erase_if(routines_, [](const RoutineEntry& r) { return r.done && !r.handle; });
}

// --- Scenes ---

bool EngineCore::hasScene(int buildIndex) const {
    return buildListError_.empty() && buildList_->files.count(buildIndex) > 0;
}

// Only notes the request; frame() carries it out after its last hooks, and a later call in the
// same frame replaces an earlier one. An unknown index logs an error and leaves any earlier
// request standing.
void EngineCore::loadScene(int buildIndex) {
    if (!hasScene(buildIndex)) {
        log_.engineError("scene " + std::to_string(buildIndex) +
                         " is not in the build list; staying in scene " + std::to_string(sceneIndex_));
        return;
    }
    requestedScene_ = buildIndex;
}

std::string EngineCore::loadSceneNow(int buildIndex) {
    LoadedScene scene;
    if (!buildListError_.empty()) return buildListError_;
    // The new scene is built completely before the old one is touched, so a content error leaves
    // the current scene running.
    std::string err = loadSceneContent(*this, contentDir_, *buildList_, buildIndex, scene);
    if (!err.empty()) return err;
    replaceScene(std::move(scene.roots), std::move(scene.templates), buildIndex);
    return {};
}

void EngineCore::clearScene(bool survivorsToo) {
    std::vector<Object*> doomed;
    for (auto& r : roots_)
        if (survivorsToo || !r->survivor_) doomed.push_back(r.get());
    for (Object* o : doomed) destroy(*o);
    // Emptied before the removals run, so that no timer of the old scene fires in the new one.
    delayedRemoval_.clear();
    while (!pendingRemoval_.empty() || !pendingComponentRemoval_.empty()) processRemovals();
    templates_.reset();
}

void EngineCore::replaceScene(std::vector<std::unique_ptr<Object>> roots, std::unique_ptr<Object> templates,
                              int buildIndex) {
    for (auto& s : systems_) s->sceneUnloading(*this);
    clearScene(false);
    // Set before the roots are added, because awake hooks may already look up templates through
    // find. The roots enter one at a time: the first root's awake runs before the second is in the
    // scene.
    templates_ = std::move(templates);
    sceneIndex_ = buildIndex;
    for (auto& r : roots) addToScene(std::move(r), nullptr);
    for (auto& s : systems_) s->sceneLoaded(*this);
}

void EngineCore::clearAll() {
    clearScene(true);
}

// --- The frame ---

template <class F>
void EngineCore::runHooks(HookList& h, F&& call) {
    // Components added by hooks lie beyond n and wait for the next run. The quick walk goes
    // through the prepared ticking list; once a hook changes the structure, the rest is walked in
    // the full list and tested one by one. With A, B, C, D where B does not tick, if A's hook
    // disables C, the walk goes on at place 1, skips B and C, and calls D.
    const size_t n = h.list.size();
    if (!h.built || h.builtAt != structureVersion_ || h.builtSize != n) refreshTicking(h, n);
    const uint64_t at = h.builtAt;
    // Only the walk's own refresh above changes the ticking list, so it stays put while hooks run.
    const HookList::Ticking* t = h.ticking.data();
    const size_t m = h.ticking.size();
    size_t k = 0;
    while (k < m) {
        Component* c = t[k++].component;
        guarded(*c, [&] { call(c); });
        if (structureVersion_ != at) break;
    }
    if (structureVersion_ == at) return;
    // k > 0 here: nothing changes before the first call.
    for (size_t i = t[k - 1].place + 1; i < n; ++i) {
        Component* c = h.list[i];
        if (ticks(c)) guarded(*c, [&] { call(c); });
    }
}

void EngineCore::refreshTicking(HookList& h, size_t n) {
    h.ticking.clear();
    // The place in the full list is kept so that runHooks can carry on there after a structure
    // change.
    for (size_t i = 0; i < n; ++i)
        if (ticks(h.list[i])) h.ticking.push_back({h.list[i], i});
    h.builtAt = structureVersion_;
    h.builtSize = n;
    h.built = true;
}

// A component switched off and on before its start can be queued twice; startPending drops the
// extra entry once started_ is set.
void EngineCore::enabled(Component& c) {
    if (c.started_) return;
    pendingStart_.push_back(&c);
    std::push_heap(pendingStart_.begin(), pendingStart_.end(), startsLater);
}

// Starts the pending components in creation order. One enabled during this pass starts in it when it
// comes after the component being started, and at the next pass otherwise.
void EngineCore::startPending() {
    uint64_t reached = 0;
    std::vector<Component*> later;
    while (!pendingStart_.empty()) {
        std::pop_heap(pendingStart_.begin(), pendingStart_.end(), startsLater);
        Component* c = pendingStart_.back();
        pendingStart_.pop_back();
        if (c->started_ || c->removed_) continue;
        // With 3 and 7 pending, a component numbered 9 that is enabled by the start of 3 still
        // starts in this pass, after 7. One numbered 5 that is enabled by the start of 7 is put
        // off.
        if (c->order_ <= reached) {
            later.push_back(c);
            continue;
        }
        reached = c->order_;
        // Disabled again before its start: it comes back here when it is enabled.
        if (!c->awoken_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        hooksStale();
        guarded(*c, [&] { c->start(); });
    }
    // Put back only after the loop: inside it they would be popped again at once, and the loop
    // would not end.
    for (Component* c : later) enabled(*c);
}

void EngineCore::frame(double realStep) {
    inFrame_ = true;
    ++time_.frameCount;
    log_.setFrame(time_.frameCount);
    time_.unscaledDeltaTime = float(realStep);
    time_.realtime += realStep;
    // A long stall is cut to kMaxPhysicsPerFrame before scaling, so game time falls behind instead
    // of jumping. realtime above takes the full step.
    double gameStep = std::min(realStep, double(kMaxPhysicsPerFrame)) * double(time_.timeScale);
    float dt = float(gameStep);
    time_.deltaTime = time_.frameDeltaTime = dt;
    time_.time += gameStep;

    for (EngineSystem* s : hooked_[size_t(SystemHook::BeginFrame)]) s->beginFrame(*this);
    if (!emptyHooks_.empty()) dropEmptyHooks();
    if (!pendingStart_.empty()) startPending();

    // Formatting and parsing the step costs more than the rest of a quiet frame: only when it changes.
    if (std::bit_cast<uint32_t>(time_.fixedDeltaTime) != stepBits_) {
        stepBits_ = std::bit_cast<uint32_t>(time_.fixedDeltaTime);
        stepDecimal_ = decimalOf(time_.fixedDeltaTime);
    }
    const double stepLength = stepDecimal_;
    // The cap is needed again because a time scale above 1 can push gameStep past the limit. It
    // bounds the number of physics steps in one frame.
    accumulator_ = std::min(accumulator_ + gameStep, double(kMaxPhysicsPerFrame) + stepLength);
    // With a step of 0.02 and an empty accumulator, a game step of 0.05 runs two physics steps and
    // leaves 0.01, which makes stepFraction 0.5. The slack can leave the accumulator just below
    // zero, hence the clamp.
    while (gameStep > 0 && accumulator_ + kTimeEpsilon >= stepLength) {
        float step = time_.fixedDeltaTime;
        accumulator_ -= stepLength;
        time_.inPhysicsStep = true;
        time_.deltaTime = step;
        runHooks(fixedHooks_, [](Component* c) { c->fixedUpdate(); });
        for (EngineSystem* s : hooked_[size_t(SystemHook::PhysicsStep)]) s->physicsStep(*this, step);
        if (!emptyHooks_.empty()) dropEmptyHooks();
        time_.inPhysicsStep = false;
        // Hooks after the step see the frame's own delta again, not the physics step.
        time_.deltaTime = dt;
    }
    time_.stepFraction = float(clamp(float(accumulator_ / stepLength), 0.0f, 1.0f));
    // Components enabled by the systems or the physics steps start here, before this frame's
    // update hooks.
    if (!pendingStart_.empty()) startPending();

    runHooks(afterPhysicsHooks_, [](Component* c) { c->afterPhysics(); });
    runHooks(updateHooks_, [](Component* c) { c->update(); });
    runRoutines(false);
    runHooks(lateHooks_, [](Component* c) { c->lateUpdate(); });
    for (EngineSystem* s : hooked_[size_t(SystemHook::Render)]) s->render(*this);
    if (!emptyHooks_.empty()) dropEmptyHooks();
    // Between the two routine passes no owner goes (removals come after both), so the end-of-frame pass
    // can only resume routines that wait for it.
    if (endOfFrameWaits_) runRoutines(true);
    processRemovals();
    // processRemovals reaches this only when components were removed; routines that simply ran to
    // their end are dropped here.
    dropFinishedRoutines();
    for (EngineSystem* s : hooked_[size_t(SystemHook::EndFrame)]) s->endFrame(*this);
    if (!emptyHooks_.empty()) dropEmptyHooks();
    inFrame_ = false;

    if (requestedScene_ >= 0) {
        // The request is cleared before loading, so a loadScene call from a hook of the new scene
        // is kept for the next frame.
        int index = std::exchange(requestedScene_, -1);
        std::string err = loadSceneNow(index);
        if (!err.empty()) log_.engineError(err);
    }
}

}  // namespace qf
