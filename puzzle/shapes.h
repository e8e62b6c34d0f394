#pragma once
// The drawing toolkit's shapes: primitives in picture pixels (y down) grouped into
// named objects that a level's changes add, remove, recolour, move or resize.
#include <algorithm>
#include <string>
#include <vector>

namespace levelgen {

// Each copy of a level's picture.
constexpr int kPictureW = 1000;
constexpr int kPictureH = 700;

struct Pt {
    float x, y;
};

struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    void Add(Pt p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    void Add(const Bounds& b) {
        Add(Pt{b.x0, b.y0});
        Add(Pt{b.x1, b.y1});
    }
    bool Empty() const { return x0 > x1; }
    Bounds Grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    bool Overlaps(const Bounds& b) const {
        return std::min(x1, b.x1) > std::max(x0, b.x0) && std::min(y1, b.y1) > std::max(y0, b.y0);
    }
};

enum class Kind { Rect, Ellipse, Polygon, Line };

// One drawn primitive. Rect: two corners; Ellipse: centre and radii; Polygon and Line:
// their points.
struct Shape {
    Kind kind = Kind::Rect;
    std::vector<Pt> pts;
    float corner = 0;
    std::string fill = "none";
    std::string fillBottom;  // set: a vertical gradient from fill to this
    std::string stroke = "none";
    float strokeWidth = 0;
    float opacity = 1;
    std::string part;  // lets a change recolour one part of an object

    Shape& Stroke(const std::string& colour, float width) {
        stroke = colour;
        strokeWidth = width;
        return *this;
    }
    Shape& Part(const std::string& name) {
        part = name;
        return *this;
    }
    Shape& Fade(float alpha) {
        opacity = alpha;
        return *this;
    }
    Shape& Gradient(const std::string& bottomColour) {
        fillBottom = bottomColour;
        return *this;
    }

    Bounds Box() const;
};

struct Object {
    std::string name;
    Pt anchor{0, 0};  // resizes keep this point still
    std::vector<Shape> shapes;

    Shape& Add(Kind kind, std::vector<Pt> pts, const std::string& fill);
    Shape& Rect(float x, float y, float w, float h, const std::string& fill, float corner = 0) {
        Shape& s = Add(Kind::Rect, {{x, y}, {x + w, y + h}}, fill);
        s.corner = corner;
        return s;
    }
    Shape& Ellipse(float cx, float cy, float rx, float ry, const std::string& fill) {
        return Add(Kind::Ellipse, {{cx, cy}, {rx, ry}}, fill);
    }
    Shape& Circle(float cx, float cy, float r, const std::string& fill) {
        return Ellipse(cx, cy, r, r, fill);
    }
    Shape& Poly(std::vector<Pt> pts, const std::string& fill) {
        return Add(Kind::Polygon, std::move(pts), fill);
    }
    Shape& Line(std::vector<Pt> pts, const std::string& colour, float width) {
        return Add(Kind::Line, std::move(pts), "none").Stroke(colour, width);
    }

    Bounds Box() const;
    // Moves by delta after scaling by factor about the anchor.
    void Transform(Pt delta, float factor);
};

Object Make(const std::string& name, Pt anchor);

}  // namespace levelgen
