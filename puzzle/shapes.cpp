/*
 * Builds objects from primitives, measures them and moves or scales them in place. An object's box
 * is the union of its shapes' boxes, and each of those carries a margin for the outline, so it
 * reaches past the bare points.
 */
#include "puzzle/shapes.h"

namespace levelgen {

Bounds Shape::Box() const {
    Bounds b;
    if (kind == Kind::Ellipse) {
        b.Add(Pt{pts[0].x - pts[1].x, pts[0].y - pts[1].y});
        b.Add(Pt{pts[0].x + pts[1].x, pts[0].y + pts[1].y});
    } else {
        for (Pt p : pts) b.Add(p);
    }
    // Joins of a thick outline reach past the points; anti-aliasing a pixel more.
    return b.Grown((stroke == "none" ? 0 : strokeWidth) + 1.5f);
}

// The returned reference points into shapes, so finish styling it before the next Add, which may
// reallocate the vector.
Shape& Object::Add(Kind kind, std::vector<Pt> pts, const std::string& fill) {
    Shape s;
    s.kind = kind;
    s.pts = std::move(pts);
    s.fill = fill;
    shapes.push_back(s);
    return shapes.back();
}

Bounds Object::Box() const {
    Bounds b;
    for (const Shape& s : shapes) b.Add(s.Box());
    return b;
}

void Object::Transform(Pt delta, float factor) {
    auto map = [&](Pt p) {
        return Pt{anchor.x + (p.x - anchor.x) * factor + delta.x,
                  anchor.y + (p.y - anchor.y) * factor + delta.y};
    };
    for (Shape& s : shapes) {
        if (s.kind == Kind::Ellipse) {
            s.pts[0] = map(s.pts[0]);
            // The second point holds radii, so it is scaled but not shifted: radii 20 and 10 at
            // factor 0.5 become 10 and 5.
            s.pts[1] = {s.pts[1].x * factor, s.pts[1].y * factor};
        } else {
            for (Pt& p : s.pts) p = map(p);
        }
        s.strokeWidth *= factor;
        s.corner *= factor;
    }
    anchor = {anchor.x + delta.x, anchor.y + delta.y};
}

Object Make(const std::string& name, Pt anchor) {
    Object o;
    o.name = name;
    o.anchor = anchor;
    return o;
}

}  // namespace levelgen
