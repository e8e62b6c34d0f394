/*
 * Small value types for positions, scales, colours and rectangles, with the arithmetic and
 * blending done on them. Everything is inline and returns a new value, leaving its operands
 * unchanged.
 */
#pragma once
#include <cmath>

namespace plat {

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    // Compares the floats exactly, so results that differ only by rounding are unequal.
    friend bool operator==(Vec2, Vec2) = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 All(float v) { return {v, v, v}; }
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    // Component by component, neither a dot nor a cross product.
    friend Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    friend bool operator==(Vec3, Vec3) = default;
};

// RGBA, every channel 0..1; alpha multiplies what is drawn.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
    // Replaces the alpha instead of multiplying it: 0.5 given to a colour of alpha 0.5 leaves 0.5.
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// t is not clamped: 1.5 lands half the distance beyond b.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
inline Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Axis-aligned rectangle in design units, y up.
struct Rect {
    float left = 0, bottom = 0, width = 0, height = 0;
    // All four edges count as inside, so a point on the border shared by two adjoining rectangles
    // is in both.
    bool Contains(Vec2 p) const {
        return p.x >= left && p.x <= left + width && p.y >= bottom && p.y <= bottom + height;
    }
    Vec2 Center() const { return {left + width / 2, bottom + height / 2}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The overlap of two rectangles; zero width or height when they do not meet.
inline Rect Intersect(const Rect& a, const Rect& b) {
    const float left = std::fmax(a.left, b.left), bottom = std::fmax(a.bottom, b.bottom);
    const float right = std::fmin(a.left + a.width, b.left + b.width);
    const float top = std::fmin(a.bottom + a.height, b.bottom + b.height);
    // Spans 0..10 and 15..20 give 10 - 15 = -5, clamped to a width of 0 with left at 15.
    return {left, bottom, std::fmax(0.0f, right - left), std::fmax(0.0f, top - bottom)};
}

}  // namespace plat
