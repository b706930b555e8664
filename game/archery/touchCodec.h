// Touch records as component fields: the bow keeps the finger it is examining and the arrow the finger
// that drew it, and both show up in the state dump.
#pragma once
#include "platform/Input.h"
#include "platform/Registry.h"

namespace qf {

template <>
struct Codec<Touch> {
    static Json save(const Touch& t, DumpContext& ctx);
    static void load(Touch& t, const Json& j, LoadContext& ctx);
};

}  // namespace qf
