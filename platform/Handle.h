// Weak handles: a reference between components that knows when its target has been removed.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace qf {

class Object;
class Component;

// Raised when a gone reference is used; the engine catches it around every hook and routine step.
class GoneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Slots with generations: a removed target bumps its slot's generation, so old handles read as gone.
class HandleTable {
public:
    struct Slot {
        void* target = nullptr;
        uint32_t generation = 1;
    };
    uint32_t add(void* target, uint32_t& generation);
    void release(uint32_t index);
    void* get(uint32_t index, uint32_t generation) const {
        if (index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        return s.generation == generation ? s.target : nullptr;
    }
    size_t liveCount() const { return slots_.size() - free_.size(); }

private:
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

struct Handle {
    const HandleTable* table = nullptr;
    uint32_t index = 0;
    uint32_t generation = 0;
    void* get() const { return table ? table->get(index, generation) : nullptr; }
    bool operator==(const Handle& o) const {
        return table == o.table && index == o.index && generation == o.generation;
    }
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) handle_ = p->handle();
    }
    Ref(T& p) : handle_(p.handle()) {}
    template <class U>
    requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>) Ref(const Ref<U>& o) : handle_(o.handle()) {}

    // The target, or nullptr when unset or gone.
    T* get() const {
        static_assert(std::is_same_v<T, Object> || std::is_base_of_v<Component, T>,
                      "Ref points at a scene object or a component");
        void* p = handle_.get();
        if constexpr (std::is_same_v<T, Object>) {
            return static_cast<Object*>(p);
        } else {
            return static_cast<T*>(static_cast<Component*>(p));
        }
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = get();
        if (!p)
            throw GoneError(wasSet() ? "use of a reference whose target is gone"
                                     : "use of an unset reference");
        return *p;
    }
    // True once it has pointed at something, even if that target is gone now.
    bool wasSet() const { return handle_.table != nullptr; }
    bool isGone() const { return wasSet() && get() == nullptr; }
    const Handle& handle() const { return handle_; }
    void reset() { handle_ = {}; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    Handle handle_;
};

}  // namespace qf
