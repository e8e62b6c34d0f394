/*
 * Builds the reusable drawn things of the level scenes. Two helpers return bare point lists; the
 * other functions start an Object with Make at a reference point and append shapes to it, back to
 * front, so a later shape covers an earlier one. Apart from a few fixed stroke widths and corner
 * radii, sizes are fractions of the size arguments. Y grows downwards, so subtracting from yBase
 * or cy moves up. Part names the shape just added, and several shapes may share one name.
 */
#include "tools/levelgen/props.h"

#include <cmath>
#include <tuple>

namespace levelgen {

// Alternates outer and inner radius, giving 2 * points vertices. The quarter turn taken off puts
// the first tip straight up when turn, in radians, is 0; five points give ten vertices 36 degrees
// apart.
std::vector<Pt> StarPoints(float cx, float cy, float outer, float inner, int points, float turn) {
    std::vector<Pt> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = turn - static_cast<float>(M_PI) / 2 + static_cast<float>(M_PI) * i / points;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

// Angles are in degrees and run clockwise on screen. Both ends are included, so steps + 1 points
// come back: 0 to 180 in 4 steps gives 0, 45, 90, 135 and 180, passing below the centre. steps
// must not be 0, as it is a divisor.
std::vector<Pt> ArcPoints(float cx, float cy, float rx, float ry, float fromDeg, float toDeg,
                          int steps) {
    std::vector<Pt> pts;
    for (int i = 0; i <= steps; ++i) {
        const float a = (fromDeg + (toDeg - fromDeg) * i / steps) * static_cast<float>(M_PI) / 180;
        pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return pts;
}

// y1 must lie below y0, since their difference is the height.
Object Backdrop(const std::string& name, float y0, float y1, const std::string& top,
                const std::string& bottom) {
    Object o = Make(name, {500, y0});
    o.Rect(0, y0, kPictureW, y1 - y0, top).Gradient(bottom);
    return o;
}

Object Sun(const std::string& name, float cx, float cy, float r) {
    Object o = Make(name, {cx, cy});
    // The notches between rays sit at 1.12 r, just outside the disc drawn over them.
    o.Poly(StarPoints(cx, cy, r * 1.5f, r * 1.12f, 12), "#FFE680");
    o.Circle(cx, cy, r, "#FFD23F").Stroke("#F4A300", 5);
    return o;
}

Object Cloud(const std::string& name, float cx, float cy, float s) {
    Object o = Make(name, {cx, cy});
    o.Ellipse(cx, cy + 12 * s, 80 * s, 28 * s, "#FFFFFF");
    o.Circle(cx - 40 * s, cy + 4 * s, 30 * s, "#FFFFFF");
    o.Circle(cx + 2 * s, cy - 14 * s, 42 * s, "#FFFFFF");
    o.Circle(cx + 44 * s, cy + 6 * s, 28 * s, "#FFFFFF");
    return o;
}

// yBase is the foot of the trunk and h the full height: the top circle ends at 0.7 h + 0.3 h. It
// also reaches down to 0.4 h, hiding the trunk's upper end at 0.45 h.
Object RoundTree(const std::string& name, float x, float yBase, float h, const std::string& leaf,
                 const std::string& leafDark) {
    Object o = Make(name, {x, yBase});
    o.Rect(x - 0.07f * h, yBase - 0.45f * h, 0.14f * h, 0.45f * h, "#8B5A2B").Part("trunk");
    o.Circle(x - 0.2f * h, yBase - 0.5f * h, 0.22f * h, leafDark).Part("crown");
    o.Circle(x + 0.2f * h, yBase - 0.5f * h, 0.22f * h, leafDark).Part("crown");
    o.Circle(x, yBase - 0.7f * h, 0.3f * h, leaf).Part("crown");
    return o;
}

Object PineTree(const std::string& name, float x, float yBase, float h, const std::string& green,
                bool snow) {
    Object o = Make(name, {x, yBase});
    o.Rect(x - 0.05f * h, yBase - 0.18f * h, 0.1f * h, 0.18f * h, "#7A4E2A");
    for (int i = 0; i < 3; ++i) {
        // With h 100 the tiers span heights 100 to 58, 75 to 33 and 50 to 8, with half widths 22,
        // 30 and 38. Each overlaps the one above, and the last hides the trunk's top at 18.
        const float top = yBase - h + i * 0.25f * h;
        const float bottom = top + 0.42f * h;
        const float half = (0.22f + 0.08f * i) * h;
        o.Poly({{x, top}, {x + half, bottom}, {x - half, bottom}}, green).Part("green");
        if (snow) {
            // The cap keeps the tier's slope because 0.16 / 0.42 is about 0.38; change one factor
            // and the snow leaves the edges.
            o.Poly({{x, top},
                    {x + half * 0.38f, top + 0.16f * h},
                    {x - half * 0.38f, top + 0.16f * h}},
                   "#FFFFFF");
        }
    }
    return o;
}

// h is the wall height alone; the roof adds 0.62 h above it and overhangs by 0.12 w on each side.
Object House(const std::string& name, float x, float yBase, float w, float h,
             const std::string& wall, const std::string& roof, const std::string& door) {
    Object o = Make(name, {x, yBase});
    o.Rect(x - w / 2, yBase - h, w, h, wall).Part("wall");
    o.Poly({{x - w * 0.62f, yBase - h}, {x, yBase - h - 0.62f * h}, {x + w * 0.62f, yBase - h}},
           roof)
        .Part("roof");
    o.Rect(x - 0.12f * w, yBase - 0.52f * h, 0.24f * w, 0.52f * h, door, 6).Part("door");
    o.Circle(x + 0.07f * w, yBase - 0.26f * h, 0.025f * w, "#F2C14E");
    for (float wx : {x - 0.4f * w, x + 0.2f * w}) {
        o.Rect(wx, yBase - 0.78f * h, 0.2f * w, 0.2f * w, "#BFE6FF")
            .Stroke("#FFFFFF", 5)
            .Part("window");
    }
    return o;
}

Object Fish(const std::string& name, float cx, float cy, float len, const std::string& body,
            const std::string& fin, bool facingLeft) {
    Object o = Make(name, {cx, cy});
    // Every horizontal offset is multiplied by dir, so one set of numbers draws both directions.
    const float dir = facingLeft ? -1.0f : 1.0f;
    const float back = cx - dir * len * 0.42f;
    // The tail's tip lies 0.37 len behind the centre, inside the body's 0.45 len, so no gap shows.
    o.Poly({{back + dir * 0.05f * len, cy},
            {back - dir * 0.24f * len, cy - 0.22f * len},
            {back - dir * 0.24f * len, cy + 0.22f * len}},
           body)
        .Part("body");
    o.Ellipse(cx, cy, len * 0.45f, len * 0.27f, body).Part("body");
    o.Poly({{cx - dir * 0.12f * len, cy - 0.22f * len},
            {cx + dir * 0.08f * len, cy - 0.42f * len},
            {cx + dir * 0.16f * len, cy - 0.2f * len}},
           fin)
        .Part("fin");
    o.Ellipse(cx - dir * 0.02f * len, cy + 0.06f * len, 0.1f * len, 0.07f * len, fin).Part("fin");
    o.Circle(cx + dir * 0.27f * len, cy - 0.06f * len, 0.07f * len, "#FFFFFF");
    o.Circle(cx + dir * 0.29f * len, cy - 0.06f * len, 0.035f * len, "#1E2A38");
    return o;
}

Object Flower(const std::string& name, float x, float yBase, float h, const std::string& petal,
              const std::string& centre) {
    Object o = Make(name, {x, yBase});
    // Below h 80 the stem stays 4 wide instead of thinning further.
    o.Line({{x, yBase}, {x, yBase - h}}, "#3E8E41", std::max(4.0f, 0.05f * h));
    o.Ellipse(x + 0.12f * h, yBase - 0.35f * h, 0.12f * h, 0.05f * h, "#4CAF50");
    const float r = 0.13f * h;
    // Petals sit 72 degrees apart, the first pointing up. They rise about 0.28 h above yBase - h,
    // so the flower is taller than h.
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(M_PI) * 2 * i / 5 - static_cast<float>(M_PI) / 2;
        o.Circle(x + 1.15f * r * std::cos(a), yBase - h + 1.15f * r * std::sin(a), r, petal)
            .Part("petal");
    }
    o.Circle(x, yBase - h, 0.8f * r, centre).Part("centre");
    return o;
}

Object Butterfly(const std::string& name, float cx, float cy, float s, const std::string& wing,
                 const std::string& spot) {
    Object o = Make(name, {cx, cy});
    // The side factor mirrors the wings; the body comes later to cover their inner edges.
    for (float side : {-1.0f, 1.0f}) {
        o.Ellipse(cx + side * 24 * s, cy - 14 * s, 24 * s, 20 * s, wing).Part("wing");
        o.Ellipse(cx + side * 18 * s, cy + 16 * s, 16 * s, 14 * s, wing).Part("wing");
        o.Circle(cx + side * 26 * s, cy - 16 * s, 7 * s, spot);
    }
    o.Ellipse(cx, cy, 5 * s, 26 * s, "#3B2F2F");
    o.Line({{cx - 2 * s, cy - 24 * s}, {cx - 12 * s, cy - 40 * s}}, "#3B2F2F", 3 * s);
    o.Line({{cx + 2 * s, cy - 24 * s}, {cx + 12 * s, cy - 40 * s}}, "#3B2F2F", 3 * s);
    return o;
}

Object Bird(const std::string& name, float cx, float cy, float s, const std::string& colour) {
    Object o = Make(name, {cx, cy});
    o.Line({{cx - 40 * s, cy - 4 * s},
            {cx - 20 * s, cy - 20 * s},
            {cx, cy},
            {cx + 20 * s, cy - 20 * s},
            {cx + 40 * s, cy - 4 * s}},
           colour, 8 * s);
    return o;
}

Object Sheep(const std::string& name, float cx, float cy, float s) {
    // The reference point is near the feet, not at cx, cy like the shapes' offsets.
    Object o = Make(name, {cx, cy + 50 * s});
    for (float lx : {-32.0f, -12.0f, 14.0f, 34.0f}) {
        o.Rect(cx + lx * s - 5 * s, cy + 10 * s, 10 * s, 42 * s, "#3A3A3A", 4 * s);
    }
    const std::tuple<float, float, float> wool[] = {{-36, 0, 26}, {-12, -14, 28}, {16, -14, 28},
                                                    {38, 0, 24},  {0, 10, 32},    {-20, 12, 24},
                                                    {22, 12, 24}};
    // A grey rim first, then the white wool over it: one fluffy outline.
    for (auto [dx, dy, r] : wool) o.Circle(cx + dx * s, cy + dy * s, (r + 3) * s, "#CFCFCF");
    // This needs its own pass: in a single loop, each circle's grey rim would cut across the white
    // wool before it.
    for (auto [dx, dy, r] : wool) o.Circle(cx + dx * s, cy + dy * s, r * s, "#FFFFFF");
    o.Ellipse(cx + 62 * s, cy - 12 * s, 20 * s, 16 * s, "#3A3A3A");
    o.Ellipse(cx + 50 * s, cy - 24 * s, 10 * s, 5 * s, "#3A3A3A");
    o.Circle(cx + 68 * s, cy - 16 * s, 4 * s, "#FFFFFF");
    return o;
}

}  // namespace levelgen
