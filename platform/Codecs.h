// The field codecs of the platform's value types: sorting layers, body types and UI bindings. Included by
// the .cpp files that register fields of these types, beside platform/Registry.h.
#pragma once
#include "platform/Physics.h"
#include "platform/Registry.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace qf {

template <>
struct Codec<SortingLayer> {
    static Json save(const SortingLayer& v, DumpContext&);
    // An integer, or "Background", "Default", "Foreground".
    static void load(SortingLayer& v, const Json& j, LoadContext&);
};

// Content writes body types by name: "dynamic", "static" or "kinematic".
template <>
struct Codec<BodyType> {
    static Json save(const BodyType& v, DumpContext&) { return toString(v); }
    static void load(BodyType& v, const Json& j, LoadContext&);
};

template <>
struct Codec<UiBinding> {
    static Json save(const UiBinding& b, DumpContext& ctx);
    static void load(UiBinding& b, const Json& j, LoadContext& ctx);
    static void remap(UiBinding& b, const Remap& map) { Codec<Ref<Object>>::remap(b.target, map); }
    static bool gone(const UiBinding& b) { return b.target.isGone(); }
};

}  // namespace qf
