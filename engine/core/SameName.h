// Equality of the short names content gives things (layers, parameters, states, files), asked every frame.
#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

namespace qf {

// a == b for names, without a library call for the few bytes they usually have: words from the front
// and one last word that may overlap the one before it.
inline bool sameName(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char *p = a.data(), *q = b.data();
    auto same = [&](size_t at, auto word) {
        std::memcpy(&word, p + at, sizeof word);
        decltype(word) other;
        std::memcpy(&other, q + at, sizeof other);
        return word == other;
    };
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            if (!same(i, uint64_t{})) return false;
        return same(n - 8, uint64_t{});
    }
    if (n >= 4) return same(0, uint32_t{}) && same(n - 4, uint32_t{});
    for (size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return false;
    return true;
}

}  // namespace qf
