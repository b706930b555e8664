// The registry: each component type's name, fields and named operations, registered once beside its class.
//
//   // in health.cpp
//   QF_REGISTER(health)
//   void health::reflect(qf::TypeBuilder<health>& t) {
//       QF_FIELDS(t, healthAmount, maxHealthAmount);
//       QF_OP(t, reduceHealth);
//   }
//
// Content loading, template copies, bindings and the state dump all run off it. A component is copied by
// the compiler's copy constructor; state a copy must start without goes in qf::Fresh or qf::Cached
// (platform/Fresh.h). Include this header from .cpp files only: component headers need just the
// TypeBuilder declaration that platform/Component.h gives.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/Component.h"
#include "platform/EnumNames.h"
#include "platform/Handle.h"
#include "platform/JsonFwd.h"
#include "platform/Math.h"

namespace qf {

// A value in content (or an argument) that does not fit its field; the loader adds file and object.
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Resolves object paths while content is applied.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    // The object at `path`, or nullptr.
    virtual Object* resolve(const std::string& path) = 0;
};

class DumpContext {
public:
    virtual ~DumpContext() = default;
    virtual std::string pathOf(const Object& o) = 0;
};

// Maps an object of a copied tree to its copy; objects outside the tree map to themselves.
using Remap = std::function<Object*(Object*)>;

// The shortest decimal that reads back as the same float; NaN and infinities as null.
Json floatToJson(float v);

// A JSON number as the int or float it becomes; throws ValueError when it is not a number, has a
// fraction (for an int) or lies outside the type's range (1e39 is a double but no float).
int checkedInt(const Json& j);
int64_t checkedInt64(const Json& j, int64_t lo, int64_t hi);
float checkedFloat(const Json& j);
// A value for a message: its JSON text, cut short so that a huge value is not echoed whole.
std::string briefJson(const Json& j);

template <>
struct Codec<int> {
    static Json save(const int& v, DumpContext&) { return v; }
    static void load(int& v, const Json& j, LoadContext&) { v = checkedInt(j); }
};
template <>
struct Codec<float> {
    static Json save(const float& v, DumpContext&) { return floatToJson(v); }
    static void load(float& v, const Json& j, LoadContext&) { v = checkedFloat(j); }
};
template <>
struct Codec<bool> {
    static Json save(const bool& v, DumpContext&) { return v; }
    static void load(bool& v, const Json& j, LoadContext&) {
        if (!j.is_boolean()) throw ValueError("expected true or false, got " + briefJson(j));
        v = j.get<bool>();
    }
};
template <>
struct Codec<std::string> {
    static Json save(const std::string& v, DumpContext&) { return v; }
    static void load(std::string& v, const Json& j, LoadContext&) {
        if (!j.is_string()) throw ValueError("expected a string, got " + briefJson(j));
        v = j.get<std::string>();
    }
};
template <class E>
struct NamedEnumCodec {
    static Json save(const E& v, DumpContext&) {
        for (auto& [value, name] : EnumNames<E>::list())
            if (value == v) return name;
        return int(v);
    }
    static void load(E& v, const Json& j, LoadContext&) {
        if (j.is_number_integer()) {
            v = E(j.get<int>());
            return;
        }
        std::string names;
        if (j.is_string()) {
            for (auto& [value, name] : EnumNames<E>::list())
                if (j.get<std::string>() == name) {
                    v = value;
                    return;
                }
        }
        for (auto& [value, name] : EnumNames<E>::list())
            names += std::string(names.empty() ? "" : ", ") + name;
        throw ValueError("expected one of " + names + ", got " + j.dump());
    }
};
// An enum with EnumNames (platform/EnumNames.h) by name or number, any other by number.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Json save(const E& v, DumpContext& ctx) {
        if constexpr (requires { EnumNames<E>::list(); })
            return NamedEnumCodec<E>::save(v, ctx);
        else
            return int(v);
    }
    static void load(E& v, const Json& j, LoadContext& ctx) {
        if constexpr (requires { EnumNames<E>::list(); })
            NamedEnumCodec<E>::load(v, j, ctx);
        else
            v = E(checkedInt(j));
    }
};
void loadFloats(float* out, size_t minCount, size_t maxCount, const Json& j, const char* what);
template <>
struct Codec<Vec2> {
    static Json save(const Vec2& v, DumpContext&) {
        return Json::array({floatToJson(v.x), floatToJson(v.y)});
    }
    static void load(Vec2& v, const Json& j, LoadContext&) { loadFloats(&v.x, 2, 2, j, "[x, y]"); }
};
template <>
struct Codec<Vec3> {
    static Json save(const Vec3& v, DumpContext&) {
        return Json::array({floatToJson(v.x), floatToJson(v.y), floatToJson(v.z)});
    }
    static void load(Vec3& v, const Json& j, LoadContext&) {
        v = {};
        loadFloats(&v.x, 2, 3, j, "[x, y] or [x, y, z]");
    }
};
template <>
struct Codec<Color> {
    static Json save(const Color& c, DumpContext&) {
        return Json::array({floatToJson(c.r), floatToJson(c.g), floatToJson(c.b), floatToJson(c.a)});
    }
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    static void load(Color& c, const Json& j, LoadContext&);
};

Object* resolveObject(const Json& j, LoadContext& ctx);
template <class T>
struct Codec<Ref<T>> {
    static Json save(const Ref<T>& r, DumpContext& ctx) {
        T* p = r.get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, Object>)
            return ctx.pathOf(*p);
        else
            return ctx.pathOf(p->object());
    }
    static void load(Ref<T>& r, const Json& j, LoadContext& ctx) {
        if (j.is_null()) {
            r = nullptr;
            return;
        }
        Object* o = resolveObject(j, ctx);
        if constexpr (std::is_same_v<T, Object>) {
            r = o;
        } else {
            T* c = o->getComponent<T>();
            if (!c)
                throw ValueError("object " + j.get<std::string>() + " has no component of the field's type");
            r = c;
        }
    }
    static void remap(Ref<T>& r, const Remap& map) {
        T* p = r.get();
        if (!p) return;
        if constexpr (std::is_same_v<T, Object>) {
            r = map(p);
        } else {
            Object* to = map(&p->object());
            if (to == &p->object()) return;
            // The same component, by its place among the object's components.
            const auto& from = p->object().components();
            for (size_t i = 0; i < from.size(); ++i)
                if (from[i].get() == p && i < to->components().size()) {
                    r = static_cast<T*>(to->components()[i].get());
                    return;
                }
            r = nullptr;
        }
    }
    static bool gone(const Ref<T>& r) { return r.isGone(); }
};
template <class T>
struct Codec<std::vector<T>> {
    static Json save(const std::vector<T>& v, DumpContext& ctx) {
        Json a = Json::array();
        for (const T& e : v) a.push_back(Codec<T>::save(e, ctx));
        return a;
    }
    static void load(std::vector<T>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) throw ValueError("expected a list, got " + briefJson(j));
        v.assign(j.size(), T{});
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                Codec<T>::load(v[i], j[i], ctx);
            } catch (const ValueError& e) {
                throw ValueError("item " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static void remap(std::vector<T>& v, const Remap& map) {
        if constexpr (requires(T & t) { Codec<T>::remap(t, map); })
            for (T& e : v) Codec<T>::remap(e, map);
    }
    static bool gone(const std::vector<T>& v) {
        if constexpr (requires(const T& t) { Codec<T>::gone(t); }) {
            for (const T& e : v)
                if (Codec<T>::gone(e)) return true;
        }
        return false;
    }
};
template <class T, size_t N>
struct Codec<std::array<T, N>> {
    static Json save(const std::array<T, N>& v, DumpContext& ctx) {
        Json a = Json::array();
        for (const T& e : v) a.push_back(Codec<T>::save(e, ctx));
        return a;
    }
    static void load(std::array<T, N>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array() || j.size() != N) throw ValueError("expected a list of " + std::to_string(N));
        for (size_t i = 0; i < N; ++i) Codec<T>::load(v[i], j[i], ctx);
    }
};

struct FieldInfo {
    std::string name;
    std::function<Json(const Component&, DumpContext&)> save;
    std::function<void(Component&, const Json&, LoadContext&)> load;
    std::function<void(Component&, const Remap&)> remap;  // empty when the field holds no reference
    std::function<bool(const Component&)> gone;           // a set reference whose target is gone
};

// An argument of a registered operation: a value, or an object or component passed by code. Content
// (bindings, animation events, input scripts) passes values only; a path string there names an object.
struct OpArg {
    Json value;
    Object* object = nullptr;
    Component* component = nullptr;

    OpArg(Json v) : value(std::move(v)) {}  // NOLINT(google-explicit-constructor)
    template <class V>
    requires(std::is_arithmetic_v<V> || std::is_convertible_v<V, std::string>) OpArg(V v)  // NOLINT
        : value(v) {}
    OpArg(Object& o) : object(&o) {}  // NOLINT(google-explicit-constructor)
    OpArg(Object* o) : object(o) {}   // NOLINT(google-explicit-constructor)
    template <class T>
    requires std::is_base_of_v<Component, T> OpArg(T* c) : component(c) {}  // NOLINT
    template <class T>
    requires std::is_base_of_v<Component, T> OpArg(T& c) : component(&c) {}  // NOLINT
    template <class T>
    OpArg(const Ref<T>& r) : OpArg(r.get()) {}  // NOLINT(google-explicit-constructor)
};

struct OpInfo {
    std::string name;
    size_t arity = 0;
    // Throws ValueError on bad arguments.
    std::function<void(Component&, const std::vector<OpArg>&)> invoke;
    // Converts content's arguments without calling: ValueError names the first that does not fit.
    std::function<void(const std::vector<Json>&)> check;

    // From content: values only.
    void call(Component& c, const std::vector<Json>& args) const {
        invoke(c, std::vector<OpArg>(args.begin(), args.end()));
    }
    void callWith(Component& c, const std::vector<OpArg>& args) const { invoke(c, args); }
};

// The bit of TypeInfo::contactHooks for a trigger or collision hook; `phase` 0 enter, 1 stay, 2 exit.
constexpr int contactHookBit(bool trigger, int phase) {
    return 1 << ((trigger ? 0 : 3) + phase);
}

struct TypeInfo {
    std::string name;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // The per-step hooks the type overrides; the engine calls only those (unregistered types get all).
    bool hasFixedUpdate = true, hasUpdate = true, hasAfterPhysics = true, hasLateUpdate = true;
    // The trigger and collision hooks it overrides, a bit each (contactHookBit); all for unregistered types.
    uint8_t contactHooks = 0x3F;

    const FieldInfo* field(const std::string& n) const;
    const OpInfo* op(const std::string& n) const;
};

// Type metadata for every component type, filled by static registration before main runs and read-only
// afterwards.
class Registry {
public:
    static Registry& types();
    TypeInfo& add(TypeInfo info);
    const TypeInfo* find(const std::string& name) const;
    const TypeInfo* find(std::type_index t) const;
    // The type's info, registering a bare one (no fields) for a component type nobody registered.
    const TypeInfo& infoFor(const Component& c);
    std::vector<const TypeInfo*> all() const;

private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// Calls operation `op` on every active component of type `type` on `o`, as a message: returns how many
// received it. For components of types this code does not include; an object without one is not an error,
// but a component of the type that lacks the operation is logged once.
int sendOperation(Object& o, const std::string& type, const std::string& op,
                  const std::vector<OpArg>& args = {});
// Sets a registered field by name; false (logged once) when the component has no such field.
bool setField(Component& c, const std::string& field, const Json& value);
// The first component of the registered type `type` on `o`, or nullptr.
Component* findComponent(const Object& o, const std::string& type);
// The object at a scene path for an operation argument given as a path, or nullptr.
Object* objectAtPath(const Component& self, const std::string& path);
Object* argObject(const Component& self, const OpArg& a, size_t k);

std::string argPosition(size_t k);

// An operation's parameter, from an argument: numbers, flags and texts from values; objects and components
// (as T&, T* or Ref<T>) from what code passed or from a path.
// A number, flag or text parameter from content's value.
template <class D>
D valueArg(const Json& j, size_t k) {
    if constexpr (std::is_same_v<D, bool>) {
        if (!j.is_boolean()) throw ValueError(argPosition(k) + "expected true or false");
        return j.get<bool>();
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        using N = std::conditional_t<std::is_enum_v<D>, int, D>;
        static_assert(sizeof(N) <= sizeof(int64_t), "integer arguments fit in 64 bits");
        try {
            int64_t hi = std::is_unsigned_v<N> && sizeof(N) >= sizeof(int64_t)
                             ? std::numeric_limits<int64_t>::max()
                             : int64_t(std::numeric_limits<N>::max());
            return D(N(checkedInt64(j, int64_t(std::numeric_limits<N>::min()), hi)));
        } catch (const ValueError& e) {
            throw ValueError(argPosition(k) + e.what());
        }
    } else if constexpr (std::is_floating_point_v<D>) {
        try {
            return D(checkedFloat(j));
        } catch (const ValueError& e) {
            throw ValueError(argPosition(k) + e.what());
        }
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (!j.is_string()) throw ValueError(argPosition(k) + "expected a string");
        return j.get<std::string>();
    } else {
        static_assert(sizeof(D) == 0, "operations take numbers, booleans, strings, objects and components");
    }
}

// An operation's parameter, from an argument: numbers, flags and texts from values; objects and components
// (as T&, T* or Ref<T>) from what code passed or from a path.
template <class A>
struct OpParam {
    using D = std::decay_t<A>;
    static D from(const Component&, const OpArg& a, size_t k) { return valueArg<D>(a.value, k); }
    static void check(const Json& j, size_t k) { static_cast<void>(valueArg<D>(j, k)); }
};
// Content names an object by its path (or null for none); it resolves when the call is made.
inline void checkPathArg(const Json& j, size_t k) {
    if (!j.is_null() && !j.is_string()) throw ValueError(argPosition(k) + "expected an object path");
}
template <class T>
T* componentArg(const Component& self, const OpArg& a, size_t k) {
    if constexpr (std::is_same_v<T, Object>) {
        return argObject(self, a, k);
    } else {
        if (a.component) {
            auto* t = dynamic_cast<T*>(a.component);
            if (!t) throw ValueError(argPosition(k) + "a component of another type");
            return t;
        }
        Object* o = argObject(self, a, k);
        return o ? o->template getComponent<T>() : nullptr;
    }
}
template <class T>
struct OpParam<T*> {
    static T* from(const Component& self, const OpArg& a, size_t k) { return componentArg<T>(self, a, k); }
    static void check(const Json& j, size_t k) { checkPathArg(j, k); }
};
template <class T>
struct OpParam<Ref<T>> {
    static Ref<T> from(const Component& self, const OpArg& a, size_t k) {
        return componentArg<T>(self, a, k);
    }
    static void check(const Json& j, size_t k) { checkPathArg(j, k); }
};
template <class T>
requires(std::is_same_v<T, Object> || std::is_base_of_v<Component, T>) struct OpParam<T&> {
    static std::reference_wrapper<T> from(const Component& self, const OpArg& a, size_t k) {
        T* p = componentArg<T>(self, a, k);
        if (!p) throw ValueError(argPosition(k) + "nothing to pass");
        return *p;
    }
    static void check(const Json& j, size_t k) { checkPathArg(j, k); }
};
template <class T>
struct OpParam<const Ref<T>&> : OpParam<Ref<T>> {};

template <class T>
class TypeBuilder {
public:
    using Type = T;
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& field(const std::string& name, F T::*member) {
        FieldInfo f;
        f.name = name;
        f.save = [member](const Component& c, DumpContext& ctx) {
            return Codec<F>::save(static_cast<const T&>(c).*member, ctx);
        };
        f.load = [member](Component& c, const Json& j, LoadContext& ctx) {
            Codec<F>::load(static_cast<T&>(c).*member, j, ctx);
        };
        if constexpr (requires(F & v, const Remap& m) { Codec<F>::remap(v, m); })
            f.remap = [member](Component& c, const Remap& m) {
                Codec<F>::remap(static_cast<T&>(c).*member, m);
            };
        if constexpr (requires(const F& v) { Codec<F>::gone(v); })
            f.gone = [member](const Component& c) {
                return Codec<F>::gone(static_cast<const T&>(c).*member);
            };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A member declared in a base of T (a family's shared fields, registered once in the base).
    template <class F, class B>
    requires(!std::is_same_v<B, T> && std::is_base_of_v<B, T>) TypeBuilder& field(const std::string& name,
                                                                                  F B::*member) {
        return field(name, static_cast<F T::*>(member));
    }
    template <class R, class B, class... A>
    requires(!std::is_same_v<B, T> && std::is_base_of_v<B, T>) TypeBuilder& op(const std::string& name,
                                                                               R (B::*fn)(A...)) {
        return op(name, static_cast<R (T::*)(A...)>(fn));
    }

    template <class R, class... A>
    TypeBuilder& op(const std::string& name, R (T::*fn)(A...)) {
        OpInfo o;
        o.name = name;
        o.arity = sizeof...(A);
        o.invoke = [fn](Component& c, const std::vector<OpArg>& args) {
            if (args.size() != sizeof...(A))
                throw ValueError("expected " + std::to_string(sizeof...(A)) + " argument(s), got " +
                                 std::to_string(args.size()));
            invoke(static_cast<T&>(c), fn, args, std::index_sequence_for<A...>{});
        };
        o.check = [](const std::vector<Json>& args) {
            if (args.size() != sizeof...(A))
                throw ValueError("expected " + std::to_string(sizeof...(A)) + " argument(s), got " +
                                 std::to_string(args.size()));
            convertAll<A...>(args, std::index_sequence_for<A...>{});
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

private:
    template <class R, class... A, size_t... I>
    static void invoke(T& self, R (T::*fn)(A...), const std::vector<OpArg>& args, std::index_sequence<I...>) {
        (self.*fn)(OpParam<A>::from(self, args[I], I)...);
    }
    template <class... A, size_t... I>
    static void convertAll(const std::vector<Json>& args, std::index_sequence<I...>) {
        (OpParam<A>::check(args[I], I), ...);
    }
    TypeInfo& info_;
};

template <class T>
bool defineComponent(const char* name) {
    TypeInfo info;
    info.name = name;
    info.cppType = typeid(T);
    info.make = [] { return std::unique_ptr<Component>(new T()); };
    info.clone = [](const Component& c) {
        return std::unique_ptr<Component>(new T(static_cast<const T&>(c)));
    };
    // &T::update names Component::update unless T (or a base between) declares its own; a hook declared
    // out of reach (private) counts as overridden.
    using Hook = void (Component::*)();
    if constexpr (requires { &T::fixedUpdate; })
        info.hasFixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), Hook>;
    if constexpr (requires { &T::update; }) info.hasUpdate = !std::is_same_v<decltype(&T::update), Hook>;
    if constexpr (requires { &T::afterPhysics; })
        info.hasAfterPhysics = !std::is_same_v<decltype(&T::afterPhysics), Hook>;
    if constexpr (requires { &T::lateUpdate; })
        info.hasLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), Hook>;
    using ContactHook = void (Component::*)(const Contact&);
    auto own = []<class M>(M, int bit) { return std::is_same_v<M, ContactHook> ? 0 : bit; };
    if constexpr (requires {
                      &T::onTriggerEnter, &T::onTriggerStay, &T::onTriggerExit, &T::onCollisionEnter,
                          &T::onCollisionStay, &T::onCollisionExit;
                  })
        info.contactHooks = uint8_t(own(&T::onTriggerEnter, contactHookBit(true, 0)) |
                                    own(&T::onTriggerStay, contactHookBit(true, 1)) |
                                    own(&T::onTriggerExit, contactHookBit(true, 2)) |
                                    own(&T::onCollisionEnter, contactHookBit(false, 0)) |
                                    own(&T::onCollisionStay, contactHookBit(false, 1)) |
                                    own(&T::onCollisionExit, contactHookBit(false, 2)));
    TypeInfo& stored = Registry::types().add(std::move(info));
    TypeBuilder<T> b(stored);
    if constexpr (requires { T::reflect(b); }) T::reflect(b);
    return true;
}

}  // namespace qf

#define QF_REGISTER_AS(T, NAME) \
    [[maybe_unused]] static const bool qf_registered_##T = ::qf::defineComponent<T>(NAME);
#define QF_REGISTER(T) QF_REGISTER_AS(T, #T)

// Registers members by their own names: QF_FIELDS(t, speed, jumpForce) is
// t.field("speed", &T::speed).field("jumpForce", &T::jumpForce). Up to 64 members a call.
#define QF_FIELD_ONE_(t, m) (t).field(#m, &std::remove_reference_t<decltype(t)>::Type::m);
#define QF_FE_1_(t, m) QF_FIELD_ONE_(t, m)
#define QF_FE_2_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_1_(t, __VA_ARGS__)
#define QF_FE_3_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_2_(t, __VA_ARGS__)
#define QF_FE_4_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_3_(t, __VA_ARGS__)
#define QF_FE_5_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_4_(t, __VA_ARGS__)
#define QF_FE_6_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_5_(t, __VA_ARGS__)
#define QF_FE_7_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_6_(t, __VA_ARGS__)
#define QF_FE_8_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_7_(t, __VA_ARGS__)
#define QF_FE_9_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_8_(t, __VA_ARGS__)
#define QF_FE_10_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_9_(t, __VA_ARGS__)
#define QF_FE_11_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_10_(t, __VA_ARGS__)
#define QF_FE_12_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_11_(t, __VA_ARGS__)
#define QF_FE_13_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_12_(t, __VA_ARGS__)
#define QF_FE_14_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_13_(t, __VA_ARGS__)
#define QF_FE_15_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_14_(t, __VA_ARGS__)
#define QF_FE_16_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_15_(t, __VA_ARGS__)
#define QF_FE_17_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_16_(t, __VA_ARGS__)
#define QF_FE_18_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_17_(t, __VA_ARGS__)
#define QF_FE_19_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_18_(t, __VA_ARGS__)
#define QF_FE_20_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_19_(t, __VA_ARGS__)
#define QF_FE_21_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_20_(t, __VA_ARGS__)
#define QF_FE_22_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_21_(t, __VA_ARGS__)
#define QF_FE_23_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_22_(t, __VA_ARGS__)
#define QF_FE_24_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_23_(t, __VA_ARGS__)
#define QF_FE_25_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_24_(t, __VA_ARGS__)
#define QF_FE_26_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_25_(t, __VA_ARGS__)
#define QF_FE_27_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_26_(t, __VA_ARGS__)
#define QF_FE_28_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_27_(t, __VA_ARGS__)
#define QF_FE_29_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_28_(t, __VA_ARGS__)
#define QF_FE_30_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_29_(t, __VA_ARGS__)
#define QF_FE_31_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_30_(t, __VA_ARGS__)
#define QF_FE_32_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_31_(t, __VA_ARGS__)
#define QF_FE_33_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_32_(t, __VA_ARGS__)
#define QF_FE_34_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_33_(t, __VA_ARGS__)
#define QF_FE_35_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_34_(t, __VA_ARGS__)
#define QF_FE_36_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_35_(t, __VA_ARGS__)
#define QF_FE_37_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_36_(t, __VA_ARGS__)
#define QF_FE_38_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_37_(t, __VA_ARGS__)
#define QF_FE_39_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_38_(t, __VA_ARGS__)
#define QF_FE_40_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_39_(t, __VA_ARGS__)
#define QF_FE_41_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_40_(t, __VA_ARGS__)
#define QF_FE_42_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_41_(t, __VA_ARGS__)
#define QF_FE_43_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_42_(t, __VA_ARGS__)
#define QF_FE_44_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_43_(t, __VA_ARGS__)
#define QF_FE_45_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_44_(t, __VA_ARGS__)
#define QF_FE_46_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_45_(t, __VA_ARGS__)
#define QF_FE_47_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_46_(t, __VA_ARGS__)
#define QF_FE_48_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_47_(t, __VA_ARGS__)
#define QF_FE_49_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_48_(t, __VA_ARGS__)
#define QF_FE_50_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_49_(t, __VA_ARGS__)
#define QF_FE_51_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_50_(t, __VA_ARGS__)
#define QF_FE_52_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_51_(t, __VA_ARGS__)
#define QF_FE_53_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_52_(t, __VA_ARGS__)
#define QF_FE_54_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_53_(t, __VA_ARGS__)
#define QF_FE_55_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_54_(t, __VA_ARGS__)
#define QF_FE_56_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_55_(t, __VA_ARGS__)
#define QF_FE_57_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_56_(t, __VA_ARGS__)
#define QF_FE_58_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_57_(t, __VA_ARGS__)
#define QF_FE_59_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_58_(t, __VA_ARGS__)
#define QF_FE_60_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_59_(t, __VA_ARGS__)
#define QF_FE_61_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_60_(t, __VA_ARGS__)
#define QF_FE_62_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_61_(t, __VA_ARGS__)
#define QF_FE_63_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_62_(t, __VA_ARGS__)
#define QF_FE_64_(t, m, ...) QF_FIELD_ONE_(t, m) QF_FE_63_(t, __VA_ARGS__)
#define QF_FE_PICK_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, \
                    _20, _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36,  \
                    _37, _38, _39, _40, _41, _42, _43, _44, _45, _46, _47, _48, _49, _50, _51, _52, _53,  \
                    _54, _55, _56, _57, _58, _59, _60, _61, _62, _63, _64, NAME, ...)                     \
    NAME
#define QF_FIELDS(t, ...)                                                                                 \
    QF_FE_PICK_(__VA_ARGS__, QF_FE_64_, QF_FE_63_, QF_FE_62_, QF_FE_61_, QF_FE_60_, QF_FE_59_, QF_FE_58_, \
                QF_FE_57_, QF_FE_56_, QF_FE_55_, QF_FE_54_, QF_FE_53_, QF_FE_52_, QF_FE_51_, QF_FE_50_,   \
                QF_FE_49_, QF_FE_48_, QF_FE_47_, QF_FE_46_, QF_FE_45_, QF_FE_44_, QF_FE_43_, QF_FE_42_,   \
                QF_FE_41_, QF_FE_40_, QF_FE_39_, QF_FE_38_, QF_FE_37_, QF_FE_36_, QF_FE_35_, QF_FE_34_,   \
                QF_FE_33_, QF_FE_32_, QF_FE_31_, QF_FE_30_, QF_FE_29_, QF_FE_28_, QF_FE_27_, QF_FE_26_,   \
                QF_FE_25_, QF_FE_24_, QF_FE_23_, QF_FE_22_, QF_FE_21_, QF_FE_20_, QF_FE_19_, QF_FE_18_,   \
                QF_FE_17_, QF_FE_16_, QF_FE_15_, QF_FE_14_, QF_FE_13_, QF_FE_12_, QF_FE_11_, QF_FE_10_,   \
                QF_FE_9_, QF_FE_8_, QF_FE_7_, QF_FE_6_, QF_FE_5_, QF_FE_4_, QF_FE_3_, QF_FE_2_, QF_FE_1_) \
    (t, __VA_ARGS__)
// One operation by its own name: QF_OP(t, Flip) is t.op("Flip", &T::Flip).
#define QF_OP(t, m) (t).op(#m, &std::remove_reference_t<decltype(t)>::Type::m)
