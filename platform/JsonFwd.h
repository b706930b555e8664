// The JSON value and the field codecs by declaration only, for headers that name them in a signature:
// the code that reads or writes JSON includes platform/Registry.h.
#pragma once
#include <nlohmann/json_fwd.hpp>

namespace qf {

using Json = nlohmann::json;
class DumpContext;
class LoadContext;

// How a field's type reads from content and writes to the dump (platform/Registry.h).
template <class T, class Enable = void>
struct Codec;

}  // namespace qf
