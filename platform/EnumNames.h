// Enums that content may write by name or by number; the dump writes the name.
#pragma once
#include <utility>
#include <vector>

namespace qf {

// Specialized beside an enum, with its {value, "name"} pairs:
//   static const std::vector<std::pair<E, const char*>>& list();
// An enum without one is read and written as a number.
template <class E>
struct EnumNames;

}  // namespace qf
