/*
 * Float value types for vectors and colours, with scalar and angle helpers in MathUtil. Plain
 * operators return new values, while the compound ones change the left side. A Vec2 turns into a
 * Vec3 implicitly with z 0, but the way back is an explicit xy(). Lerp on the three types
 * extrapolates when t is outside 0..1, whereas MathUtil::Lerp clamps t first.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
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
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Exact comparison of each component; results of arithmetic that should match may differ in
    // the last bits.
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    float SqrLength() const { return x * x + y * y; }
    Vec2 Normalized() const {
        float l = Length();
        // A vector no longer than 1e-6 gives zero instead of a division by almost nothing, so
        // callers cannot count on unit length. (3, 4) gives (0.6, 0.8).
        return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
    }
    static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec2 xy() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static Color FromHex(unsigned rgb, float alpha = 1) {
        // 0xffa500 gives r 255/255 = 1, g 165/255, about 0.65, and b 0. Bits above the low 24 are
        // ignored, and alpha is stored unclamped.
        return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
    }
    /// Parses "#rrggbb", "#rrggbbaa" or a few colour names; false when it is none of these.
    static bool Parse(const std::string& text, Color& out);
    static Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    /// Each channel scaled by k towards black; alpha kept.
    static Color Darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
    /// Each channel moved the fraction k of the way to white; alpha kept.
    static Color Lighter(Color c, float k) {
        return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
    }
};

namespace MathUtil {
constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;
// The upper bound is applied last, so hi wins if lo is greater than hi.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float StepTowards(float cur, float target, float maxDelta) {
    // Landing exactly on target when it is within reach prevents overshoot: from 9 towards 10 by 3
    // gives 10. maxDelta must not be negative, or the value moves away from target.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
inline bool Approximately(float a, float b) {
    // The tolerance is 1e-6 for magnitudes up to 1 and grows with the larger one beyond that, to
    // 0.001 at 1000. The absolute floor lets values close to zero match.
    return std::fabs(a - b) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}
/// Angle in degrees brought into [0, 360).
inline float Repeat360(float deg) {
    // fmod keeps the sign of its first argument, so -90 stays -90 and becomes 270 below.
    float r = std::fmod(deg, 360.f);
    return r < 0 ? r + 360.f : r;
}
/// Shortest signed difference from a to b in degrees, in (-180, 180].
inline float DeltaAngle(float a, float b) {
    // From 350 to 10 the raw -340 becomes 20; from 10 to 350 the raw 340 exceeds 180 and becomes
    // -20.
    float d = Repeat360(b - a);
    return d > 180.f ? d - 360.f : d;
}
inline float Atan2Deg(float y, float x) { return std::atan2(y, x) * kRad2Deg; }
} // namespace MathUtil

} // namespace engine
