// Makes the ten level pictures and their node trees in <res>/LvlPre/, then checks them.
// Regenerate from the project root with:   build/levelgen res/
// A folder as second argument also gets one contact sheet per level (both copies, spots
// outlined) for looking at the levels:     build/levelgen res/ /tmp/sheets
//
// Each level is a list of shapes drawn by code; its differences are changes to that list
// (add, remove, recolour, move, resize). The top copy is the list as it is, the bottom copy
// the list with the changes, and each spot is the area the change touched, grown to a tap area.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/image_file.h"
#include "tools/level_check.h"

namespace {

constexpr int kPictureW = 1000;
constexpr int kPictureH = 700;
// The level root fills the panel's picture band (y +760 .. -700); the copies sit in it.
constexpr int kRootW = 1080;
constexpr int kRootH = 1460;
constexpr int kRootY = 30;
constexpr int kCopyY = 370;
constexpr float kSpotPadding = 10;
constexpr float kMinSpot = static_cast<float>(levelcheck::kMinTapSize);
// Rings stretched further than this look like a squashed egg.
constexpr float kMaxSpotAspect = 1.5f;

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
    Bounds Grown(float by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    bool Overlaps(const Bounds& b) const {
        return std::min(x1, b.x1) > std::max(x0, b.x0) && std::min(y1, b.y1) > std::max(y0, b.y0);
    }
};

enum class Kind { Rect, Ellipse, Polygon, Line };

// One drawn primitive in picture pixels (y down). Rect: two corners; Ellipse: centre and
// radii; Polygon and Line: their points.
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

    Bounds Box() const {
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
};

struct Object {
    std::string name;
    Pt anchor{0, 0};  // resizes keep this point still
    std::vector<Shape> shapes;

    Shape& Add(Kind kind, std::vector<Pt> pts, const std::string& fill) {
        Shape s;
        s.kind = kind;
        s.pts = std::move(pts);
        s.fill = fill;
        shapes.push_back(s);
        return shapes.back();
    }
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

    Bounds Box() const {
        Bounds b;
        for (const Shape& s : shapes) b.Add(s.Box());
        return b;
    }
    void Transform(Pt delta, float factor) {
        auto map = [&](Pt p) {
            return Pt{anchor.x + (p.x - anchor.x) * factor + delta.x,
                      anchor.y + (p.y - anchor.y) * factor + delta.y};
        };
        for (Shape& s : shapes) {
            if (s.kind == Kind::Ellipse) {
                s.pts[0] = map(s.pts[0]);
                s.pts[1] = {s.pts[1].x * factor, s.pts[1].y * factor};
            } else {
                for (Pt& p : s.pts) p = map(p);
            }
            s.strokeWidth *= factor;
            s.corner *= factor;
        }
        anchor = {anchor.x + delta.x, anchor.y + delta.y};
    }
};

Object Make(const std::string& name, Pt anchor) {
    Object o;
    o.name = name;
    o.anchor = anchor;
    return o;
}

enum class ChangeKind { Add, Remove, Recolour, Move, Resize };

struct Change {
    ChangeKind kind;
    std::string target;  // the object changed (Add: the object drawn just above the new one)
    std::string part;    // Recolour: the part, or every shape when empty
    std::string colour;
    Pt delta{0, 0};
    float factor = 1;
    Object added;
};

Change AddObject(Object object, const std::string& drawnBelow = "") {
    Change c{ChangeKind::Add, drawnBelow, "", "", {0, 0}, 1, std::move(object)};
    return c;
}
Change RemoveObject(const std::string& name) { return {ChangeKind::Remove, name, "", "", {}, 1, {}}; }
Change Recolour(const std::string& name, const std::string& part, const std::string& colour) {
    return {ChangeKind::Recolour, name, part, colour, {}, 1, {}};
}
Change MoveObject(const std::string& name, float dx, float dy) {
    return {ChangeKind::Move, name, "", "", {dx, dy}, 1, {}};
}
Change Resize(const std::string& name, float factor) {
    return {ChangeKind::Resize, name, "", "", {}, factor, {}};
}

struct Level {
    std::string theme;
    std::vector<Object> scene;  // drawn first to last
    std::vector<Change> changes;

    void Put(Object o) { scene.push_back(std::move(o)); }
};

// ---------------------------------------------------------------------------------------
// Drawing helpers shared by the levels.

// A steady pseudo-random sequence so the pictures come out the same on every run.
class Steady {
public:
    explicit Steady(unsigned seed) : state_(seed) {}
    float Next(float lo, float hi) {
        state_ = state_ * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state_ >> 8) / 16777216.0f;
    }

private:
    unsigned state_;
};

std::vector<Pt> StarPoints(float cx, float cy, float outer, float inner, int points,
                           float turn = 0) {
    std::vector<Pt> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = turn - static_cast<float>(M_PI) / 2 + static_cast<float>(M_PI) * i / points;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

std::vector<Pt> ArcPoints(float cx, float cy, float rx, float ry, float fromDeg, float toDeg,
                          int steps) {
    std::vector<Pt> pts;
    for (int i = 0; i <= steps; ++i) {
        const float a = (fromDeg + (toDeg - fromDeg) * i / steps) * static_cast<float>(M_PI) / 180;
        pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return pts;
}

Object Backdrop(const std::string& name, float y0, float y1, const std::string& top,
                const std::string& bottom) {
    Object o = Make(name, {500, y0});
    o.Rect(0, y0, kPictureW, y1 - y0, top).Gradient(bottom);
    return o;
}

Object Sun(const std::string& name, float cx, float cy, float r) {
    Object o = Make(name, {cx, cy});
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
        const float top = yBase - h + i * 0.25f * h;
        const float bottom = top + 0.42f * h;
        const float half = (0.22f + 0.08f * i) * h;
        o.Poly({{x, top}, {x + half, bottom}, {x - half, bottom}}, green).Part("green");
        if (snow) {
            o.Poly({{x, top}, {x + half * 0.38f, top + 0.16f * h}, {x - half * 0.38f, top + 0.16f * h}},
                   "#FFFFFF");
        }
    }
    return o;
}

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
        o.Rect(wx, yBase - 0.78f * h, 0.2f * w, 0.2f * w, "#BFE6FF").Stroke("#FFFFFF", 5).Part("window");
    }
    return o;
}

Object Fish(const std::string& name, float cx, float cy, float len, const std::string& body,
            const std::string& fin, bool facingLeft) {
    Object o = Make(name, {cx, cy});
    const float dir = facingLeft ? -1.0f : 1.0f;
    const float back = cx - dir * len * 0.42f;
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
    o.Line({{x, yBase}, {x, yBase - h}}, "#3E8E41", std::max(4.0f, 0.05f * h));
    o.Ellipse(x + 0.12f * h, yBase - 0.35f * h, 0.12f * h, 0.05f * h, "#4CAF50");
    const float r = 0.13f * h;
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
    o.Line({{cx - 40 * s, cy - 4 * s}, {cx - 20 * s, cy - 20 * s}, {cx, cy}, {cx + 20 * s, cy - 20 * s},
            {cx + 40 * s, cy - 4 * s}},
           colour, 8 * s);
    return o;
}

Object Sheep(const std::string& name, float cx, float cy, float s) {
    Object o = Make(name, {cx, cy + 50 * s});
    for (float lx : {-32.0f, -12.0f, 14.0f, 34.0f}) {
        o.Rect(cx + lx * s - 5 * s, cy + 10 * s, 10 * s, 42 * s, "#3A3A3A", 4 * s);
    }
    for (auto [dx, dy, r] : {std::tuple{-36.f, 0.f, 26.f}, {-12.f, -14.f, 28.f}, {16.f, -14.f, 28.f},
                             {38.f, 0.f, 24.f}, {0.f, 10.f, 32.f}}) {
        o.Circle(cx + dx * s, cy + dy * s, r * s, "#FFFFFF").Stroke("#D9D9D9", 3 * s);
    }
    o.Ellipse(cx + 62 * s, cy - 12 * s, 20 * s, 16 * s, "#3A3A3A");
    o.Ellipse(cx + 50 * s, cy - 24 * s, 10 * s, 5 * s, "#3A3A3A");
    o.Circle(cx + 68 * s, cy - 16 * s, 4 * s, "#FFFFFF");
    return o;
}

// ---------------------------------------------------------------------------------------
// The ten levels.

Level Farm() {
    Level l{"farm", {}, {}};
    l.Put(Backdrop("sky", 0, 470, "#6EC3F4", "#D9F1FF"));
    l.Put(Sun("sun", 125, 115, 55));
    l.Put(Cloud("cloud1", 430, 95, 1.0f));
    l.Put(Cloud("cloud2", 790, 150, 0.8f));
    {
        Object hills = Make("hills", {500, 470});
        hills.Ellipse(230, 480, 380, 140, "#94D46E");
        hills.Ellipse(820, 490, 380, 120, "#82C85C");
        l.Put(hills);
    }
    l.Put(Backdrop("meadow", 460, 700, "#6DBE4B", "#3F8F33"));
    {
        Object path = Make("path", {300, 700});
        path.Poly({{280, 470}, {320, 470}, {380, 700}, {230, 700}}, "#D8B98A");
        l.Put(path);
    }
    l.Put(House("house", 300, 470, 230, 170, "#F6E7C8", "#D9452B", "#8B5A2B"));
    l.Put(RoundTree("tree", 640, 480, 280, "#3FA34D", "#2F8A3E"));
    {
        Object fence = Make("fence", {860, 470});
        for (float x = 740; x <= 980; x += 40) fence.Rect(x, 420, 14, 70, "#FFFFFF", 3);
        fence.Rect(730, 438, 270, 10, "#FFFFFF");
        fence.Rect(730, 466, 270, 10, "#FFFFFF");
        l.Put(fence);
    }
    l.Put(Flower("flower1", 90, 650, 80, "#FF7BAC", "#FFE066"));
    l.Put(Flower("flower2", 480, 660, 70, "#FFFFFF", "#FFC300"));
    l.Put(Flower("flower3", 560, 640, 90, "#B57BFF", "#FFE066"));

    l.changes.push_back(RemoveObject("sun"));
    l.changes.push_back(Recolour("house", "roof", "#2F6FD6"));
    l.changes.push_back(AddObject(Sheep("sheep", 830, 570, 1.1f)));
    return l;
}

// ---------------------------------------------------------------------------------------
// Rendering, spots and the level resource.

std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

std::string Svg(const std::vector<Object>& scene) {
    std::string defs, body;
    int gradient = 0;
    for (const Object& o : scene) {
        for (const Shape& s : o.shapes) {
            std::string fill = s.fill;
            if (!s.fillBottom.empty()) {
                const Bounds b = s.Box();
                const std::string id = "g" + std::to_string(++gradient);
                defs += "<linearGradient id=\"" + id +
                        "\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\"" + Num(b.y0) +
                        "\" x2=\"0\" y2=\"" + Num(b.y1) + "\"><stop offset=\"0\" stop-color=\"" +
                        s.fill + "\"/><stop offset=\"1\" stop-color=\"" + s.fillBottom +
                        "\"/></linearGradient>\n";
                fill = "url(#" + id + ")";
            }
            std::string paint = " fill=\"" + fill + "\"";
            if (s.stroke != "none") {
                paint += " stroke=\"" + s.stroke + "\" stroke-width=\"" + Num(s.strokeWidth) +
                         "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"";
            }
            if (s.opacity < 1) paint += " opacity=\"" + Num(s.opacity) + "\"";
            std::string points;
            for (Pt p : s.pts) points += Num(p.x) + "," + Num(p.y) + " ";
            switch (s.kind) {
                case Kind::Rect:
                    body += "<rect x=\"" + Num(s.pts[0].x) + "\" y=\"" + Num(s.pts[0].y) +
                            "\" width=\"" + Num(s.pts[1].x - s.pts[0].x) + "\" height=\"" +
                            Num(s.pts[1].y - s.pts[0].y) + "\"" +
                            (s.corner > 0 ? " rx=\"" + Num(s.corner) + "\"" : "") + paint + "/>\n";
                    break;
                case Kind::Ellipse:
                    body += "<ellipse cx=\"" + Num(s.pts[0].x) + "\" cy=\"" + Num(s.pts[0].y) +
                            "\" rx=\"" + Num(s.pts[1].x) + "\" ry=\"" + Num(s.pts[1].y) + "\"" +
                            paint + "/>\n";
                    break;
                case Kind::Polygon:
                    body += "<polygon points=\"" + points + "\"" + paint + "/>\n";
                    break;
                case Kind::Line:
                    body += "<polyline points=\"" + points + "\"" + paint + "/>\n";
                    break;
            }
        }
    }
    const std::string w = std::to_string(kPictureW), h = std::to_string(kPictureH);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\">\n<defs>\n" + defs + "</defs>\n" + body +
           "</svg>\n";
}

Object* Find(std::vector<Object>& scene, const std::string& name) {
    for (Object& o : scene) {
        if (o.name == name) return &o;
    }
    return nullptr;
}

// Applies the changes in order; returns the area each one touched, or an error text.
std::string ApplyChanges(const Level& level, std::vector<Object>& scene,
                         std::vector<Bounds>& touched) {
    for (const Change& c : level.changes) {
        if (c.kind == ChangeKind::Add) {
            auto at = scene.end();
            if (!c.target.empty()) {
                at = std::find_if(scene.begin(), scene.end(),
                                  [&](const Object& o) { return o.name == c.target; });
                if (at == scene.end()) return "no object \"" + c.target + "\" to draw above";
            }
            touched.push_back(c.added.Box());
            scene.insert(at, c.added);
            continue;
        }
        Object* o = Find(scene, c.target);
        if (o == nullptr) return "no object \"" + c.target + "\"";
        Bounds area = o->Box();
        switch (c.kind) {
            case ChangeKind::Remove:
                scene.erase(scene.begin() + (o - scene.data()));
                break;
            case ChangeKind::Recolour: {
                area = Bounds{};
                for (Shape& s : o->shapes) {
                    if (!c.part.empty() && s.part != c.part) continue;
                    s.fill = c.colour;
                    s.fillBottom.clear();
                    area.Add(s.Box());
                }
                if (area.x0 > area.x1) return "\"" + c.target + "\" has no part \"" + c.part + "\"";
                break;
            }
            case ChangeKind::Move:
            case ChangeKind::Resize:
                o->Transform(c.delta, c.factor);
                area.Add(o->Box());
                break;
            case ChangeKind::Add:
                break;
        }
        touched.push_back(area);
    }
    return "";
}

// Grows a touched area to a tap area inside the picture, on whole even pixels so its
// centre falls on a whole design pixel.
Bounds SpotArea(Bounds area) {
    area = area.Grown(kSpotPadding);
    area.x0 = std::max(area.x0, 0.0f);
    area.y0 = std::max(area.y0, 0.0f);
    area.x1 = std::min(area.x1, static_cast<float>(kPictureW));
    area.y1 = std::min(area.y1, static_cast<float>(kPictureH));
    float w = std::max(area.x1 - area.x0, kMinSpot);
    float h = std::max(area.y1 - area.y0, kMinSpot);
    w = std::max(w, h / kMaxSpotAspect);
    h = std::max(h, w / kMaxSpotAspect);
    w = 2 * std::ceil(w / 2);
    h = 2 * std::ceil(h / 2);
    const float cx = std::clamp(std::round((area.x0 + area.x1) / 2), w / 2, kPictureW - w / 2);
    const float cy = std::clamp(std::round((area.y0 + area.y1) / 2), h / 2, kPictureH - h / 2);
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

using Json = nlohmann::ordered_json;

Json Node(const std::string& name, float x, float y, float w, float h) {
    return Json{{"name", name}, {"pos", {x, y, 0}}, {"size", {w, h}}};
}

Json LevelResource(int number, const std::vector<Bounds>& spots) {
    const std::string level = levelcheck::LevelName(number);
    Json top = Node("Top", 0, kCopyY, kPictureW, kPictureH);
    top["components"] = {
        {{"type", "Image"}, {"sprite", "LvlPre/" + level + "-top"}, {"raycast", false}}};
    Json bottom = Node("Bottom", 0, -kCopyY, kPictureW, kPictureH);
    bottom["components"] = {
        {{"type", "Image"}, {"sprite", "LvlPre/" + level + "-bottom"}, {"raycast", false}}};
    top["children"] = Json::array();
    bottom["children"] = Json::array();
    for (size_t i = 0; i < spots.size(); ++i) {
        const Bounds& s = spots[i];
        // Picture pixels (y down, from the corner) to the copy's frame (y up, from the centre).
        const float x = (s.x0 + s.x1) / 2 - kPictureW / 2.0f;
        const float y = kPictureH / 2.0f - (s.y0 + s.y1) / 2;
        const std::string k = std::to_string(i + 1);
        const Json ring = {{"type", "Image"}, {"sprite", "LvlPre/redCircle"}, {"raycast", true}};
        Json spot = Node("Spot" + k, x, y, s.x1 - s.x0, s.y1 - s.y0);
        spot["components"] = {ring, {{"type", "CirclePreSc"}}};
        bottom["children"].push_back(spot);
        Json twin = Node("Twin" + k, x, y, s.x1 - s.x0, s.y1 - s.y0);
        twin["components"] = {ring, {{"type", "SpotTwinSc"}, {"spot", "Bottom/Spot" + k}}};
        top["children"].push_back(twin);
    }
    Json root = Node(level, 0, kRootY, kRootW, kRootH);
    root["components"] = {{{"type", "LvlPicSc"}}};
    root["children"] = {top, bottom};
    return root;
}

// Ring marker: red band between a white one, edged dark so it shows on snow as well as grass.
std::string RedCircleSvg() {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
           "viewBox=\"0 0 256 256\">\n"
           "<circle cx=\"128\" cy=\"128\" r=\"107\" fill=\"none\" stroke=\"#1A1A1A\" "
           "stroke-width=\"38\"/>\n"
           "<circle cx=\"128\" cy=\"128\" r=\"107\" fill=\"none\" stroke=\"#FFFFFF\" "
           "stroke-width=\"32\"/>\n"
           "<circle cx=\"128\" cy=\"128\" r=\"107\" fill=\"none\" stroke=\"#E8202A\" "
           "stroke-width=\"20\"/>\n"
           "</svg>\n";
}

void OutlineRect(plat::ImageRgba& image, int ox, int oy, const Bounds& b) {
    const int x0 = ox + static_cast<int>(b.x0), x1 = ox + static_cast<int>(b.x1) - 1;
    const int y0 = oy + static_cast<int>(b.y0), y1 = oy + static_cast<int>(b.y1) - 1;
    auto put = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= image.w || y >= image.h) return;
        std::uint8_t* p = image.Pixel(x, y);
        p[0] = 255, p[1] = 0, p[2] = 255, p[3] = 255;
    };
    for (int t = 0; t < 3; ++t) {
        for (int x = x0; x <= x1; ++x) put(x, y0 + t), put(x, y1 - t);
        for (int y = y0; y <= y1; ++y) put(x0 + t, y), put(x1 - t, y);
    }
}

void Paste(plat::ImageRgba& sheet, const plat::ImageRgba& picture, int ox, int oy) {
    for (int y = 0; y < picture.h; ++y) {
        std::copy_n(picture.Pixel(0, y), picture.w * 4, sheet.Pixel(ox, oy + y));
    }
}

bool WriteSheet(const std::string& path, const plat::ImageRgba& top,
                const plat::ImageRgba& bottom, const std::vector<Bounds>& spots) {
    constexpr int kGap = 30;
    plat::ImageRgba sheet = plat::MakeImage(kPictureW * 2 + kGap, kPictureH);
    for (size_t i = 0; i < sheet.rgba.size(); ++i) sheet.rgba[i] = (i % 4 == 3) ? 255 : 40;
    Paste(sheet, top, 0, 0);
    Paste(sheet, bottom, kPictureW + kGap, 0);
    for (const Bounds& s : spots) {
        OutlineRect(sheet, 0, 0, s);
        OutlineRect(sheet, kPictureW + kGap, 0, s);
    }
    return plat::SavePng(sheet, path);
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

const std::vector<std::function<Level()>> kLevels = {Farm};

int MakeLevel(int number, const Level& level, const std::string& lvlDir,
              const std::string& sheetDir) {
    const std::string name = levelcheck::LevelName(number);
    std::vector<Object> changed = level.scene;
    std::vector<Bounds> touched;
    if (std::string error = ApplyChanges(level, changed, touched); !error.empty()) {
        std::fprintf(stderr, "levelgen: %s (%s): %s\n", name.c_str(), level.theme.c_str(),
                     error.c_str());
        return 1;
    }
    std::vector<Bounds> spots;
    for (const Bounds& area : touched) {
        const Bounds spot = SpotArea(area);
        for (size_t j = 0; j < spots.size(); ++j) {
            if (spots[j].Overlaps(spot)) {
                std::fprintf(stderr, "levelgen: %s: difference %zu is too close to %zu\n",
                             name.c_str(), spots.size() + 1, j + 1);
                return 1;
            }
        }
        spots.push_back(spot);
    }
    auto top = plat::RasteriseSvg(Svg(level.scene), kPictureW, kPictureH);
    auto bottom = plat::RasteriseSvg(Svg(changed), kPictureW, kPictureH);
    if (!top || !bottom) return 1;
    if (!plat::SavePng(*top, lvlDir + "/" + name + "-top.png") ||
        !plat::SavePng(*bottom, lvlDir + "/" + name + "-bottom.png") ||
        !WriteText(lvlDir + "/" + name + ".json", LevelResource(number, spots).dump(2) + "\n")) {
        std::fprintf(stderr, "levelgen: cannot write %s into %s\n", name.c_str(), lvlDir.c_str());
        return 1;
    }
    if (!sheetDir.empty() && !WriteSheet(sheetDir + "/" + name + ".png", *top, *bottom, spots)) {
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: levelgen <res folder> [contact sheet folder]\n");
        return 2;
    }
    const std::string resDir = argv[1];
    const std::string lvlDir = resDir + "/LvlPre";
    const std::string sheetDir = argc == 3 ? argv[2] : "";

    auto ring = plat::RasteriseSvg(RedCircleSvg(), 256, 256);
    if (!ring || !plat::SavePng(*ring, lvlDir + "/redCircle.png")) {
        std::fprintf(stderr, "levelgen: cannot write %s/redCircle.png\n", lvlDir.c_str());
        return 1;
    }
    for (size_t i = 0; i < kLevels.size(); ++i) {
        if (MakeLevel(static_cast<int>(i) + 1, kLevels[i](), lvlDir, sheetDir) != 0) return 1;
    }

    const levelcheck::AllLevelsResult check = levelcheck::CheckAllLevels(resDir);
    for (int level = 1; level <= levelcheck::kLevelCount; ++level) {
        const levelcheck::LevelResult result = levelcheck::CheckLevel(resDir, level);
        std::printf("%s: %d spots, weakest spot %d clearly differing pixels\n",
                    levelcheck::LevelName(level).c_str(), result.spotCount,
                    result.weakestSpotPixels);
    }
    for (const std::string& problem : check.problems) {
        std::fprintf(stderr, "levelgen: %s\n", problem.c_str());
    }
    return check.problems.empty() ? 0 : 1;
}
