// Members a component copy starts without, so the component itself keeps the compiler's copy.
#pragma once
#include <memory>
#include <type_traits>

#include "platform/Handle.h"

namespace qf {

// A T that a copy of its component starts as T{}: engine-side records, a running effect's state.
// (Components are never assigned, so assignment keeps its ordinary meaning.)
template <class T, bool IsClass = std::is_class_v<T>>
class Fresh : public T {
public:
    using T::T;
    Fresh() = default;
    Fresh(const T& v) : T(v) {}  // NOLINT(google-explicit-constructor): set like the T it holds
    Fresh(const Fresh&) : T() {}
    Fresh& operator=(const Fresh&) = default;
};

// A number, flag or pointer: reads and writes like the T it holds.
template <class T>
class Fresh<T, false> {
public:
    Fresh() = default;
    Fresh(T v) : v_(v) {}  // NOLINT(google-explicit-constructor)
    Fresh(const Fresh&) {}
    Fresh& operator=(const Fresh&) = default;
    Fresh& operator=(T v) {
        v_ = v;
        return *this;
    }
    template <class U>
    Fresh& operator+=(U d) {
        v_ += d;
        return *this;
    }
    template <class U>
    Fresh& operator-=(U d) {
        v_ -= d;
        return *this;
    }
    operator T() const { return v_; }  // NOLINT(google-explicit-constructor)
    T operator->() const requires std::is_pointer_v<T> { return v_; }

private:
    T v_{};
};

// A cached look-up of another component (found in awake or on first use): a copy finds its own again.
template <class T>
using Cached = Fresh<Ref<T>>;

// Owns a T on the heap and copies it with T's own copy: for working state declared only in a .cpp file
// (its copy is instantiated where T is complete, so the owner defaults its copy there).
template <class T>
class Boxed {
public:
    Boxed() : p_(std::make_unique<T>()) {}
    Boxed(const Boxed& o) : p_(std::make_unique<T>(*o.p_)) {}
    Boxed& operator=(const Boxed& o) {
        *p_ = *o.p_;
        return *this;
    }
    ~Boxed() = default;
    T* operator->() const { return p_.get(); }
    T& operator*() const { return *p_; }

private:
    std::unique_ptr<T> p_;
};

}  // namespace qf
