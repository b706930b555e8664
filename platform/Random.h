// The one seeded random generator.
#pragma once
#include <cstdint>
#include <random>

namespace qf {

class Random {
public:
    explicit Random(uint64_t seed = 0) { setSeed(seed); }
    void setSeed(uint64_t seed) { gen_.seed(seed); }
    // Uniform integer in [a, b): b excluded. Returns a when the range is empty.
    int range(int a, int b) {
        if (b <= a) return a;
        uint64_t span = uint64_t(int64_t(b) - int64_t(a));
        return int(int64_t(a) + int64_t(next64() % span));
    }
    // Uniform float in [a, b]: both bounds included.
    float range(float a, float b) { return a + (b - a) * value(); }
    // Uniform in [0, 1], both included.
    float value() { return float(next64() >> 40) / float((1u << 24) - 1); }

private:
    uint64_t next64() { return gen_(); }
    std::mt19937_64 gen_;
};

}  // namespace qf
