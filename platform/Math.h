// Vectors, colours and the small math helpers every behaviour uses.
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>

namespace qf {

// Small value types and free functions for 2D positions with a depth, used by value and free of
// shared state. Angles are taken in degrees and turned to radians only at the sine and cosine.
// Vec2 carries plane geometry and Vec3 adds z, while Affine turns and scales x and y as a 2x2
// matrix and treats z as a separate scale and offset. Degenerate input mostly gets a defined
// result instead of a division by zero: a zero vector, an identity matrix or the target itself.
constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = 1.0f / 57.29578f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vec2 can be passed wherever a Vec3 is wanted and lands at z 0; the way back
    // drops z and has to be asked for with xy().
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}
inline constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}
inline float distance(Vec2 a, Vec2 b) {
    return (a - b).length();
}
inline float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
// A vector no longer than 1e-5 gives zero, not a unit vector, so callers must not count on length
// 1.
inline Vec3 normalize(Vec3 v) {
    float l = v.length();
    return l > 1e-5f ? v / l : Vec3{};
}
inline Vec2 normalize(Vec2 v) {
    float l = v.length();
    return l > 1e-5f ? v / l : Vec2{};
}
// t is not clamped: 1.5 goes half the distance past b.
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
// When lo is above hi, lo wins, because the max is applied last.
inline float clamp(float v, float lo, float hi) {
    return std::max(lo, std::min(hi, v));
}
// Positive degrees turn counterclockwise with y up: (1, 0) by 90 gives (0, 1).
inline Vec2 rotate(Vec2 v, float degrees) {
    float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// Moves `current` towards `target` by at most `maxDelta`.
inline Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float l = d.length();
    // Returning target itself makes arrival exact, so callers may compare with ==. The zero test
    // matters for a negative maxDelta, where the division below would otherwise be by 0.
    if (l <= maxDelta || l == 0) return target;
    return current + d / l * maxDelta;
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

// A 2D affine transform with a depth offset: world = M * local.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1;  // columns (a,b) and (c,d)
    float tx = 0, ty = 0, tz = 0;
    float sz = 1;

    // Scales first, then rotates, then moves. With position (5, 0), 90 degrees and scale (2, 1),
    // the local point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    static Affine trs(Vec3 pos, float degrees, Vec3 scale) {
        float cs = std::cos(degrees * kDeg2Rad), sn = std::sin(degrees * kDeg2Rad);
        return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, pos.x, pos.y, pos.z, scale.z};
    }
    Vec3 apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, sz * p.z + tz}; }
    // For directions and sizes: the translation is left out.
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The right-hand transform applies first, so a parent's matrix goes on the left of its
    // child's.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty, sz * o.tz + tz,    sz * o.sz};
    }
    float determinant() const { return a * d - b * c; }
    Affine inverse() const {
        float det = determinant();
        // A flattened transform has no inverse and yields the identity, which callers cannot tell
        // from a real result.
        if (std::fabs(det) < 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        float isz = std::fabs(sz) < 1e-12f ? 0 : 1 / sz;
        // The translation is the negated offset passed through the inverted 2x2 part, since
        // undoing the move comes before undoing the turn and scale.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty), -tz * isz, isz};
    }
};

// The standard critically damped spring towards a target, keeping a running velocity.
// No speed limit; used by every mover that follows a target smoothly.
inline Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    // Leaves velocity untouched, and keeps the division by deltaTime further down from meeting
    // zero.
    if (deltaTime <= 0) return current;
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - target;
    Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * e;
    Vec3 out = target + (change + temp) * e;
    // Do not overshoot the target.
    Vec3 toTarget = target - current, toOut = out - target;
    // A positive dot product means the new point lies beyond the target as seen from current; it
    // is then put on the target, which makes the velocity zero.
    if (toTarget.x * toOut.x + toTarget.y * toOut.y + toTarget.z * toOut.z > 0) {
        out = target;
        velocity = (out - target) / deltaTime;
    }
    return out;
}

// a + b held at the int range: a balance that would pass INT_MAX stays there instead of wrapping.
inline int addSaturated(int a, int b) {
    int out = 0;
    if (!__builtin_add_overflow(a, b, &out)) return out;
    // A sum overflows only when both operands have the same sign, so the sign of b tells which end
    // was passed.
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
inline int subSaturated(int a, int b) {
    int out = 0;
    if (!__builtin_sub_overflow(a, b, &out)) return out;
    // Subtracting a negative b can only overflow upwards, hence the test is the reverse of the one
    // for addition.
    return b < 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace qf
