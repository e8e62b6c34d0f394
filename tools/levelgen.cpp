// Makes the ten level pictures and their node trees in <res>/LvlPre/, then checks them.
// Regenerate from the project root with:   build/levelgen res/
// A folder as second argument also gets one contact sheet per level (the top copy with its
// tap areas outlined, the bottom one with every spot found):   build/levelgen res/ /tmp/sheets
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
#include <tuple>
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
Change RemoveObject(const std::string& name) {
    return {ChangeKind::Remove, name, "", "", {}, 1, {}};
}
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
            o.Poly({{x, top},
                    {x + half * 0.38f, top + 0.16f * h},
                    {x - half * 0.38f, top + 0.16f * h}},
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
        o.Rect(wx, yBase - 0.78f * h, 0.2f * w, 0.2f * w, "#BFE6FF")
            .Stroke("#FFFFFF", 5)
            .Part("window");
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
    o.Line({{cx - 40 * s, cy - 4 * s},
            {cx - 20 * s, cy - 20 * s},
            {cx, cy},
            {cx + 20 * s, cy - 20 * s},
            {cx + 40 * s, cy - 4 * s}},
           colour, 8 * s);
    return o;
}

Object Sheep(const std::string& name, float cx, float cy, float s) {
    Object o = Make(name, {cx, cy + 50 * s});
    for (float lx : {-32.0f, -12.0f, 14.0f, 34.0f}) {
        o.Rect(cx + lx * s - 5 * s, cy + 10 * s, 10 * s, 42 * s, "#3A3A3A", 4 * s);
    }
    const std::tuple<float, float, float> wool[] = {{-36, 0, 26}, {-12, -14, 28}, {16, -14, 28},
                                                    {38, 0, 24},  {0, 10, 32},    {-20, 12, 24},
                                                    {22, 12, 24}};
    // A grey rim first, then the white wool over it: one fluffy outline.
    for (auto [dx, dy, r] : wool) o.Circle(cx + dx * s, cy + dy * s, (r + 3) * s, "#CFCFCF");
    for (auto [dx, dy, r] : wool) o.Circle(cx + dx * s, cy + dy * s, r * s, "#FFFFFF");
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
    l.Put(Sun("sun", 880, 105, 55));
    l.Put(Cloud("cloud1", 150, 90, 1.0f));
    l.Put(Cloud("cloud2", 520, 120, 0.8f));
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

Level Sea() {
    Level l{"under the sea", {}, {}};
    l.Put(Backdrop("water", 0, 700, "#4FC0EC", "#0D5A94"));
    {
        Object rays = Make("rays", {500, 0});
        for (float x : {150.0f, 420.0f, 700.0f}) {
            rays.Poly({{x, 0}, {x + 70, 0}, {x + 190, 520}, {x + 60, 520}}, "#FFFFFF").Fade(0.12f);
        }
        l.Put(rays);
    }
    {
        Object sand = Make("sand", {500, 700});
        sand.Ellipse(250, 730, 460, 130, "#F2D58A");
        sand.Ellipse(800, 740, 420, 120, "#E9C877");
        l.Put(sand);
    }
    {
        Object weed = Make("seaweed", {500, 620});
        for (auto [x, h, c] : {std::tuple{60.f, 300.f, "#2E9E5B"},
                               {115.f, 230.f, "#3CB371"},
                               {900.f, 260.f, "#2E9E5B"},
                               {955.f, 330.f, "#3CB371"}}) {
            std::vector<Pt> pts;
            for (int i = 0; i <= 8; ++i) {
                pts.push_back({x + ((i % 2) ? 14.f : -14.f), 660 - h * i / 8});
            }
            weed.Line(pts, c, 16);
        }
        l.Put(weed);
    }
    {
        Object rocks = Make("rocks", {500, 640});
        rocks.Ellipse(250, 650, 70, 40, "#7D8A99");
        rocks.Ellipse(300, 665, 50, 28, "#95A3B3");
        l.Put(rocks);
    }
    l.Put(Fish("fishBig", 330, 260, 230, "#FF8C2B", "#FFC15E", false));
    l.Put(Fish("fishYellow", 730, 150, 130, "#FFD93D", "#FF9F1C", true));
    l.Put(Fish("fishTeal1", 780, 390, 95, "#4DD6C2", "#1FA38F", true));
    l.Put(Fish("fishTeal2", 870, 450, 75, "#4DD6C2", "#1FA38F", true));
    {
        Object bubbles = Make("bubbles", {500, 200});
        for (auto [x, y, r] : {std::tuple{485.f, 215.f, 12.f},
                               {505.f, 165.f, 16.f},
                               {490.f, 105.f, 20.f},
                               {600.f, 300.f, 10.f}}) {
            bubbles.Circle(x, y, r, "#FFFFFF").Fade(0.45f).Stroke("#FFFFFF", 3);
        }
        l.Put(bubbles);
    }
    {
        Object star = Make("starfish", {150, 600});
        star.Poly(StarPoints(150, 600, 55, 24, 5), "#FF6B6B").Stroke("#D94848", 4);
        star.Circle(150, 600, 8, "#FFB3B3");
        l.Put(star);
    }
    {
        Object chest = Make("chest", {640, 620});
        chest.Rect(560, 560, 160, 90, "#9C5B2E", 6);
        chest.Rect(555, 525, 170, 45, "#B9733F", 14);
        chest.Rect(560, 560, 160, 10, "#F1C40F");
        chest.Rect(628, 552, 24, 34, "#F1C40F", 4);
        l.Put(chest);
    }
    {
        Object shell = Make("shell", {450, 650});
        shell.Poly(ArcPoints(450, 660, 40, 36, 180, 360, 12), "#FFD1DC").Stroke("#E89AB0", 4);
        l.Put(shell);
    }

    l.changes.push_back(Recolour("fishBig", "body", "#9B59B6"));
    l.changes.push_back(RemoveObject("starfish"));
    {
        Object jelly = Make("jellyfish", {880, 230});
        for (float x : {850.0f, 870.0f, 890.0f, 910.0f}) {
            jelly.Line({{x, 240}, {x - 8, 270}, {x + 6, 300}, {x - 6, 330}}, "#E46FC0", 6);
        }
        jelly.Poly(ArcPoints(880, 245, 55, 55, 180, 360, 16), "#F78FD0").Stroke("#E46FC0", 4);
        l.changes.push_back(AddObject(jelly));
    }
    return l;
}

Object Building(const std::string& name, float x, float w, float h, const std::string& colour,
                unsigned litPattern) {
    const float base = 560;
    Object o = Make(name, {x + w / 2, base});
    o.Rect(x, base - h, w, h, colour).Part("front");
    o.Rect(x - 6, base - h - 12, w + 12, 14, "#2C2F45");
    int i = 0;
    for (float wy = base - h + 30; wy + 40 < base - 20; wy += 62) {
        for (float wx = x + 22; wx + 30 <= x + w - 16; wx += 48) {
            const bool lit = (litPattern >> (i++ % 16)) & 1u;
            o.Rect(wx, wy, 28, 38, lit ? "#FFD966" : "#2C3A55", 3).Part("window");
        }
    }
    return o;
}

Level NightTown() {
    Level l{"night town", {}, {}};
    l.Put(Backdrop("sky", 0, 570, "#0E1B3D", "#2E4A8A"));
    {
        Object stars = Make("stars", {500, 100});
        Steady random(7);
        for (int i = 0; i < 16; ++i) {
            const float x = random.Next(20, 700), y = random.Next(20, 230);
            stars.Poly(StarPoints(x, y, random.Next(7, 11), 4, 5), "#FFF3B0");
        }
        l.Put(stars);
    }
    {
        Object moon = Make("moon", {840, 110});
        moon.Circle(840, 110, 52, "#FFF1A8");
        moon.Circle(822, 96, 11, "#EBDB8A");
        moon.Circle(858, 128, 8, "#EBDB8A");
        l.Put(moon);
    }
    l.Put(Building("b1", 10, 150, 260, "#5B6C8F", 0xB5AD));
    l.Put(Building("b2", 175, 160, 330, "#8E5B7A", 0xFFFF));
    l.Put(Building("b3", 350, 140, 220, "#4F7A6B", 0x6D5B));
    l.Put(Building("b4", 505, 170, 280, "#7A6A4F", 0xA9D6));
    l.Put(Building("b5", 690, 140, 360, "#6B5B95", 0x5EB3));
    l.Put(Building("b6", 845, 150, 250, "#55708A", 0xD2A7));
    {
        Object cat = Make("cat", {590, 292});
        cat.Ellipse(590, 270, 34, 20, "#14141C");
        cat.Circle(618, 248, 16, "#14141C");
        cat.Poly({{606, 238}, {610, 220}, {618, 234}}, "#14141C");
        cat.Poly({{620, 234}, {628, 220}, {632, 240}}, "#14141C");
        cat.Line({{558, 276}, {545, 262}, {548, 240}}, "#14141C", 7);
        cat.Circle(612, 246, 3, "#F7DC6F");
        cat.Circle(624, 246, 3, "#F7DC6F");
        cat.Transform({0, -20}, 1);  // sitting on the roof's ledge
        l.Put(cat);
    }
    l.Put(Backdrop("street", 560, 700, "#3A3A46", "#24242C"));
    {
        Object kerb = Make("kerb", {500, 575});
        kerb.Rect(0, 560, 1000, 26, "#6B6B78");
        for (float x = 30; x < 1000; x += 160) kerb.Rect(x, 640, 80, 10, "#F2F2F2", 3);
        l.Put(kerb);
    }
    {
        Object lamp = Make("lamp", {130, 580});
        lamp.Circle(130, 395, 40, "#FFE9A0").Fade(0.35f);
        lamp.Rect(124, 400, 12, 180, "#1F1F2A");
        lamp.Circle(130, 395, 18, "#FFE066");
        lamp.Rect(112, 372, 36, 10, "#1F1F2A", 3);
        l.Put(lamp);
    }

    l.changes.push_back(Resize("moon", 1.5f));
    l.changes.push_back(Recolour("b2", "window", "#2C3A55"));
    l.changes.push_back(RemoveObject("cat"));
    {
        Object car = Make("car", {760, 650});
        car.Rect(660, 600, 200, 50, "#E74C3C", 14);
        car.Poly({{700, 602}, {722, 568}, {800, 568}, {826, 602}}, "#E74C3C");
        car.Poly({{712, 600}, {728, 576}, {758, 576}, {758, 600}}, "#BFE6FF");
        car.Poly({{766, 600}, {766, 576}, {796, 576}, {814, 600}}, "#BFE6FF");
        car.Circle(705, 652, 20, "#1B1B1B");
        car.Circle(815, 652, 20, "#1B1B1B");
        car.Circle(850, 615, 7, "#FFF3B0");
        l.changes.push_back(AddObject(car));
    }
    return l;
}

Object Cup(const std::string& name, float x, float yBase, const std::string& colour) {
    Object o = Make(name, {x, yBase});
    o.Ellipse(x, yBase + 4, 70, 14, "#FFFFFF").Stroke("#D5D8DC", 3);
    o.Ellipse(x + 46, yBase - 44, 20, 22, "none").Stroke(colour, 9).Part("cup");
    o.Poly({{x - 46, yBase - 80}, {x + 46, yBase - 80}, {x + 36, yBase}, {x - 36, yBase}}, colour)
        .Part("cup");
    o.Ellipse(x, yBase - 80, 46, 10, "#6E3B1F");
    return o;
}

Level Breakfast() {
    Level l{"breakfast table", {}, {}};
    l.Put(Backdrop("wall", 0, 440, "#FCEBD0", "#F3D7AE"));
    {
        Object window = Make("window", {280, 180});
        window.Rect(150, 50, 260, 250, "#FFFFFF", 6);
        window.Rect(165, 65, 230, 220, "#A8DBFF").Gradient("#E3F4FF");
        window.Circle(330, 120, 28, "#FFE066");
        window.Rect(274, 65, 12, 220, "#FFFFFF");
        window.Rect(165, 170, 230, 12, "#FFFFFF");
        window.Rect(115, 40, 50, 290, "#F28DA0", 10);
        window.Rect(395, 40, 50, 290, "#F28DA0", 10);
        l.Put(window);
    }
    {
        Object clock = Make("clock", {760, 150});
        clock.Circle(760, 150, 62, "#FFFFFF").Stroke("#7A4E2A", 10);
        for (int i = 0; i < 12; ++i) {
            const float a = static_cast<float>(M_PI) * i / 6;
            clock.Circle(760 + 48 * std::cos(a), 150 + 48 * std::sin(a), 4, "#7A4E2A");
        }
        clock.Line({{760, 150}, {760, 110}}, "#333333", 7);
        clock.Line({{760, 150}, {790, 160}}, "#333333", 6);
        l.Put(clock);
    }
    l.Put(Backdrop("table", 440, 700, "#C98B56", "#A96B3A"));
    {
        Object cloth = Make("cloth", {500, 460});
        for (int i = 0; i < 25; ++i) {
            cloth.Rect(i * 40.0f, 440, 40, 26, i % 2 ? "#FFFFFF" : "#E05A5A");
            cloth.Rect(i * 40.0f, 466, 40, 26, i % 2 ? "#E05A5A" : "#FFFFFF");
        }
        l.Put(cloth);
    }
    {
        Object pot = Make("teapot", {200, 430});
        pot.Poly({{262, 360}, {330, 310}, {342, 322}, {280, 395}}, "#4FA3D9");
        pot.Ellipse(130, 375, 30, 36, "none").Stroke("#4FA3D9", 12);
        pot.Ellipse(200, 375, 82, 62, "#4FA3D9");
        pot.Ellipse(200, 318, 44, 12, "#3B86B8");
        pot.Circle(200, 302, 10, "#3B86B8");
        pot.Rect(140, 372, 120, 14, "#FFFFFF", 7);
        l.Put(pot);
    }
    l.Put(Cup("cup1", 480, 440, "#E74C3C"));
    l.Put(Cup("cup2", 640, 460, "#F5B041"));
    {
        Object plate = Make("plate", {800, 560});
        plate.Ellipse(800, 560, 120, 48, "#FFFFFF").Stroke("#D5D8DC", 4);
        plate.Ellipse(800, 560, 90, 34, "#F7F9F9");
        l.Put(plate);
    }
    {
        Object egg = Make("egg", {800, 558});
        const std::tuple<float, float, float, float> white[] = {
            {795, 560, 56, 24}, {822, 552, 36, 22}, {768, 566, 34, 18}};
        for (auto [x, y, rx, ry] : white) egg.Ellipse(x, y, rx + 3, ry + 3, "#E3E3E3");
        for (auto [x, y, rx, ry] : white) egg.Ellipse(x, y, rx, ry, "#FFFFFF");
        egg.Circle(795, 556, 22, "#FFB300");
        l.Put(egg);
    }
    {
        Object bowl = Make("bowl", {400, 620});
        bowl.Circle(360, 575, 34, "#E74C3C");
        bowl.Circle(430, 572, 34, "#F39C12");
        bowl.Circle(395, 560, 30, "#C0392B");
        bowl.Poly(ArcPoints(395, 590, 120, 70, 0, 180, 16), "#5DADE2");
        bowl.Rect(270, 582, 250, 16, "#3498DB", 8);
        l.Put(bowl);
    }
    {
        Object toast = Make("toast", {120, 600});
        toast.Ellipse(120, 640, 85, 26, "#FFFFFF").Stroke("#D5D8DC", 3);
        toast.Rect(70, 545, 100, 95, "#D4A15A", 24);
        toast.Rect(82, 558, 76, 72, "#F3D9A4", 16);
        l.Put(toast);
    }

    l.changes.push_back(Recolour("cup1", "cup", "#27AE60"));
    l.changes.push_back(RemoveObject("egg"));
    {
        Object banana = Make("banana", {395, 560});
        banana.Line(ArcPoints(395, 500, 80, 55, 30, 150, 14), "#F7DC6F", 24);
        banana.Line(ArcPoints(395, 500, 80, 55, 30, 150, 14), "#F4D03F", 12);
        l.changes.push_back(AddObject(banana));
    }
    l.changes.push_back(MoveObject("clock", -170, 10));
    return l;
}

Level ToyRoom() {
    Level l{"toy room", {}, {}};
    l.Put(Backdrop("wall", 0, 450, "#DDEFF7", "#C4E1EE"));
    l.Put(Backdrop("floor", 450, 700, "#D9A066", "#B97E45"));
    {
        Object boards = Make("boards", {500, 575});
        for (float y = 500; y < 700; y += 55) boards.Line({{0, y}, {1000, y}}, "#C08650", 3);
        boards.Rect(0, 440, 1000, 16, "#FFFFFF");
        l.Put(boards);
    }
    {
        Object rug = Make("rug", {500, 615});
        rug.Ellipse(500, 615, 340, 62, "#E57373").Stroke("#FFFFFF", 6);
        rug.Ellipse(500, 615, 250, 40, "#EF9A9A");
        l.Put(rug);
    }
    {
        Object frame = Make("frame", {230, 150});
        frame.Rect(140, 60, 180, 150, "#8D6E63", 6);
        frame.Rect(155, 75, 150, 120, "#FFF8E1");
        frame.Poly(ArcPoints(230, 196, 75, 44, 180, 360, 16), "#81C784");
        frame.Circle(270, 110, 18, "#FFB74D");
        frame.Rect(140, 195, 180, 15, "#8D6E63");
        l.Put(frame);
    }
    {
        Object shelf = Make("shelf", {780, 230});
        shelf.Rect(590, 228, 380, 16, "#8D6E63", 4);
        shelf.Rect(610, 244, 14, 26, "#6D4C41");
        shelf.Rect(936, 244, 14, 26, "#6D4C41");
        l.Put(shelf);
    }
    const std::tuple<float, float, float, const char*> books[] = {
        {615, 44, 130, "#42A5F5"}, {662, 38, 110, "#FFCA28"}, {703, 50, 140, "#66BB6A"},
        {756, 36, 100, "#AB47BC"}, {795, 46, 125, "#EF5350"}, {844, 40, 115, "#26C6DA"}};
    for (int i = 0; i < 6; ++i) {
        auto [x, w, h, colour] = books[i];
        Object book = Make("book" + std::to_string(i + 1), {x + w / 2, 228});
        book.Rect(x, 228 - h, w, h, colour, 4);
        book.Rect(x + 6, 228 - h + 16, w - 12, 8, "#FFFFFF").Fade(0.7f);
        l.Put(book);
    }
    const std::tuple<float, const char*> blocks[] = {
        {0, "#EF5350"}, {1, "#FFCA28"}, {2, "#42A5F5"}};
    for (auto [i, colour] : blocks) {
        Object block = Make("block" + std::to_string(static_cast<int>(i) + 1), {150, 560});
        const float y = 470 - i * 86;
        block.Rect(108, y, 84, 84, colour, 8).Stroke("#FFFFFF", 4);
        block.Circle(150, y + 42, 18, "#FFFFFF").Fade(0.8f);
        l.Put(block);
    }
    {
        Object ball = Make("ball", {420, 530});
        ball.Circle(420, 530, 58, "#EF5350").Part("ball");
        ball.Poly({{372, 498}, {466, 500}, {476, 530}, {364, 528}}, "#FFFFFF");
        ball.Circle(420, 530, 58, "none").Stroke("#B71C1C", 4).Part("ball");
        l.Put(ball);
    }
    {
        Object teddy = Make("teddy", {690, 560});
        teddy.Ellipse(690, 500, 70, 76, "#A1887F");
        teddy.Ellipse(690, 510, 40, 46, "#D7CCC8");
        teddy.Circle(640, 560, 28, "#8D6E63");
        teddy.Circle(740, 560, 28, "#8D6E63");
        teddy.Circle(640, 336, 24, "#8D6E63");
        teddy.Circle(740, 336, 24, "#8D6E63");
        teddy.Circle(690, 375, 58, "#A1887F");
        teddy.Ellipse(690, 392, 24, 18, "#D7CCC8");
        teddy.Circle(690, 385, 8, "#3E2723");
        teddy.Circle(668, 360, 7, "#3E2723");
        teddy.Circle(712, 360, 7, "#3E2723");
        teddy.Poly({{690, 436}, {650, 414}, {650, 458}}, "#E91E63").Part("bow");
        teddy.Poly({{690, 436}, {730, 414}, {730, 458}}, "#E91E63").Part("bow");
        teddy.Circle(690, 436, 10, "#C2185B").Part("bow");
        l.Put(teddy);
    }
    {
        Object car = Make("toyCar", {880, 620});
        car.Rect(810, 570, 150, 46, "#29B6F6", 12);
        car.Rect(840, 538, 80, 40, "#29B6F6", 10);
        car.Rect(852, 546, 56, 24, "#E1F5FE", 5);
        car.Circle(842, 620, 18, "#37474F");
        car.Circle(928, 620, 18, "#37474F");
        car.Circle(842, 620, 7, "#CFD8DC");
        car.Circle(928, 620, 7, "#CFD8DC");
        l.Put(car);
    }

    l.changes.push_back(Recolour("ball", "ball", "#1565C0"));
    l.changes.push_back(RemoveObject("block3"));
    l.changes.push_back(Recolour("teddy", "bow", "#43A047"));
    l.changes.push_back(MoveObject("toyCar", 0, 55));
    l.changes.push_back(RemoveObject("book3"));
    return l;
}

Object Umbrella(const std::string& name, float x, float yTop, float r) {
    Object o = Make(name, {x, yTop + r});
    o.Line({{x, yTop}, {x + 10, yTop + 2.3f * r}}, "#6D4C41", 8);
    for (int i = 0; i < 6; ++i) {
        std::vector<Pt> wedge = {{x, yTop + 0.62f * r}};
        for (Pt p :
             ArcPoints(x, yTop + 0.62f * r, r, 0.62f * r, 180 + 30.0f * i, 210 + 30.0f * i, 4)) {
            wedge.push_back(p);
        }
        o.Poly(wedge, i % 2 ? "#FFFFFF" : "#E53935").Part(i % 2 ? "white" : "red");
    }
    return o;
}

Level Beach() {
    Level l{"beach", {}, {}};
    l.Put(Backdrop("sky", 0, 300, "#7CCBF5", "#E6F7FF"));
    l.Put(Sun("sun", 110, 85, 42));
    l.Put(Cloud("cloud", 560, 80, 0.7f));
    l.Put(Backdrop("sea", 295, 440, "#2E86C1", "#5DADE2"));
    {
        Object waves = Make("waves", {500, 360});
        for (float y : {330.0f, 380.0f}) {
            for (float x = 20 + (y > 350 ? 60 : 0); x < 1000; x += 180) {
                waves.Line(ArcPoints(x + 30, y, 30, 10, 200, 340, 6), "#FFFFFF", 4).Fade(0.8f);
            }
        }
        l.Put(waves);
    }
    {
        Object boat = Make("boat", {720, 330});
        boat.Poly({{640, 325}, {800, 325}, {775, 360}, {665, 360}}, "#8D5A3B");
        boat.Line({{720, 325}, {720, 200}}, "#5D4037", 6);
        boat.Poly({{726, 205}, {726, 315}, {800, 315}}, "#FFFFFF").Part("sail");
        boat.Poly({{714, 215}, {714, 315}, {655, 315}}, "#FFFFFF").Part("sail");
        l.Put(boat);
    }
    l.Put(Bird("gull1", 380, 110, 1.1f, "#37474F"));
    l.Put(Bird("gull2", 470, 175, 1.2f, "#37474F"));
    l.Put(Bird("gull3", 900, 70, 1.0f, "#37474F"));
    l.Put(Backdrop("sand", 430, 700, "#F7DC6F", "#EBC05A"));
    {
        Object palm = Make("palm", {70, 640});
        palm.Poly({{50, 650}, {80, 650}, {110, 420}, {92, 420}}, "#8D6E63");
        for (auto [dx, dy] :
             {std::pair{-90.f, 20.f}, {-60.f, -40.f}, {50.f, -45.f}, {95.f, 15.f}}) {
            palm.Poly({{100, 420}, {100 + dx * 0.5f, 420 + dy - 25}, {100 + dx, 420 + dy + 15}},
                      "#43A047");
        }
        l.Put(palm);
    }
    {
        Object towel = Make("towel", {330, 620});
        towel.Poly({{250, 600}, {420, 600}, {450, 660}, {220, 660}}, "#4FC3F7");
        towel.Poly({{280, 600}, {310, 600}, {320, 660}, {285, 660}}, "#FFFFFF");
        l.Put(towel);
    }
    l.Put(Umbrella("umbrella", 330, 440, 120));
    {
        Object castle = Make("castle", {620, 620});
        castle.Rect(540, 560, 160, 80, "#D9A441").Stroke("#A8772E", 3);
        castle.Rect(560, 500, 50, 70, "#D9A441").Stroke("#A8772E", 3);
        castle.Rect(630, 500, 50, 70, "#D9A441").Stroke("#A8772E", 3);
        for (float x : {560.0f, 630.0f}) {
            castle.Rect(x, 488, 14, 16, "#D9A441").Stroke("#A8772E", 3);
            castle.Rect(x + 18, 488, 14, 16, "#D9A441").Stroke("#A8772E", 3);
            castle.Rect(x + 36, 488, 14, 16, "#D9A441").Stroke("#A8772E", 3);
        }
        castle.Rect(605, 600, 30, 40, "#B8913A", 12);
        castle.Line({{655, 488}, {655, 440}}, "#6D4C41", 4);
        castle.Poly({{657, 440}, {690, 450}, {657, 462}}, "#E53935");
        l.Put(castle);
    }
    {
        Object bucket = Make("bucket", {880, 640});
        bucket.Line(ArcPoints(880, 585, 40, 40, 180, 360, 10), "#1565C0", 5);
        bucket.Poly({{838, 585}, {922, 585}, {910, 655}, {850, 655}}, "#1E88E5");
        bucket.Rect(834, 580, 92, 12, "#1565C0", 6);
        l.Put(bucket);
    }
    {
        Object ball = Make("beachBall", {470, 630});
        for (int i = 0; i < 6; ++i) {
            std::vector<Pt> wedge = {{470, 630}};
            for (Pt p : ArcPoints(470, 630, 34, 34, 60.0f * i, 60.0f * i + 60, 5))
                wedge.push_back(p);
            const char* colours[] = {"#E53935", "#FFFFFF", "#FDD835",
                                     "#FFFFFF", "#1E88E5", "#FFFFFF"};
            ball.Poly(wedge, colours[i]);
        }
        ball.Circle(470, 630, 34, "none").Stroke("#B0BEC5", 2);
        l.Put(ball);
    }

    l.changes.push_back(Recolour("boat", "sail", "#FF7043"));
    l.changes.push_back(RemoveObject("gull2"));
    {
        Object tower = Make("castleTower", {725, 640});
        tower.Rect(700, 540, 56, 100, "#D9A441").Stroke("#A8772E", 3);
        tower.Rect(700, 526, 14, 16, "#D9A441").Stroke("#A8772E", 3);
        tower.Rect(721, 526, 14, 16, "#D9A441").Stroke("#A8772E", 3);
        tower.Rect(742, 526, 14, 16, "#D9A441").Stroke("#A8772E", 3);
        tower.Rect(716, 560, 24, 28, "#B8913A", 10);
        l.changes.push_back(AddObject(tower, "castle"));
    }
    l.changes.push_back(MoveObject("bucket", 65, 0));
    l.changes.push_back(Resize("beachBall", 1.6f));
    return l;
}

Level Space() {
    Level l{"space", {}, {}};
    l.Put(Backdrop("space", 0, 700, "#0B0C2A", "#2A2B66"));
    {
        Object stars = Make("stars", {500, 350});
        Steady random(11);
        for (int i = 0; i < 70; ++i) {
            stars.Circle(random.Next(5, 995), random.Next(5, 695), random.Next(1.5f, 3.2f),
                         i % 3 ? "#FFFFFF" : "#FFF3B0");
        }
        l.Put(stars);
    }
    {
        Object planet = Make("planet", {250, 230});
        planet.Circle(250, 230, 88, "#F5A65B");
        planet.Ellipse(250, 200, 84, 14, "#E08A3C");
        planet.Ellipse(250, 262, 80, 12, "#E08A3C");
        l.Put(planet);
    }
    {
        Object ring = Make("ring", {250, 230});
        ring.Ellipse(250, 236, 150, 34, "none").Stroke("#F9E0B0", 12);
        l.Put(ring);
    }
    {
        Object red = Make("redPlanet", {830, 110});
        red.Circle(830, 110, 42, "#E74C3C");
        red.Circle(815, 98, 9, "#C0392B");
        red.Circle(845, 125, 7, "#C0392B");
        l.Put(red);
    }
    {
        Object comet = Make("comet", {640, 130});
        comet.Poly({{634, 116}, {470, 52}, {650, 152}}, "#AEE6FF").Fade(0.55f);
        comet.Poly({{640, 118}, {520, 36}, {652, 130}}, "#AEE6FF").Fade(0.45f);
        comet.Circle(646, 134, 20, "#E8F8FF");
        l.Put(comet);
    }
    {
        Object moon = Make("moon", {840, 560});
        moon.Circle(840, 560, 100, "#D5D8DC");
        moon.Circle(800, 520, 26, "#8A8F96");
        moon.Circle(880, 610, 18, "#8A8F96");
        l.Put(moon);
    }
    {
        Object crater = Make("crater", {875, 515});
        crater.Circle(875, 515, 22, "#8A8F96");
        l.Put(crater);
    }
    {
        Object rocket = Make("rocket", {520, 420});
        rocket.Poly({{505, 520}, {535, 520}, {545, 560}, {520, 600}, {495, 560}}, "#FF9F1C");
        rocket.Poly({{470, 470}, {490, 420}, {490, 520}, {462, 530}}, "#E74C3C");
        rocket.Poly({{570, 470}, {550, 420}, {550, 520}, {578, 530}}, "#E74C3C");
        rocket.Rect(485, 330, 70, 195, "#ECF0F1", 20);
        rocket.Poly({{485, 340}, {520, 260}, {555, 340}}, "#E74C3C");
        rocket.Circle(520, 385, 24, "#5DADE2").Stroke("#95A5A6", 6).Part("window");
        l.Put(rocket);
    }
    {
        Object ufo = Make("ufo", {160, 560});
        ufo.Ellipse(160, 540, 42, 36, "#A3E4D7").Fade(0.85f);
        ufo.Ellipse(160, 565, 95, 26, "#95A5A6");
        ufo.Ellipse(160, 560, 95, 16, "#BDC3C7");
        for (float x : {105.0f, 140.0f, 180.0f, 215.0f}) ufo.Circle(x, 570, 6, "#F4D03F");
        l.Put(ufo);
    }

    l.changes.push_back(RemoveObject("ring"));
    l.changes.push_back(Recolour("rocket", "window", "#F4D03F"));
    l.changes.push_back(MoveObject("ufo", 60, 60));
    {
        Object green = Make("greenPlanet", {400, 640});
        green.Circle(400, 640, 30, "#58D68D");
        green.Circle(392, 632, 8, "#28B463");
        l.changes.push_back(AddObject(green));
    }
    l.changes.push_back(RemoveObject("crater"));
    l.changes.push_back(Resize("comet", 0.55f));
    return l;
}

Level Winter() {
    Level l{"winter", {}, {}};
    l.Put(Backdrop("sky", 0, 430, "#A9D3F0", "#EAF4FB"));
    {
        Object flakes = Make("snowflakes", {500, 150});
        Steady random(5);
        for (int i = 0; i < 26; ++i) {
            const float x = random.Next(10, 990), y = random.Next(10, 300), r = random.Next(4, 8);
            flakes.Circle(x, y, r, "#FFFFFF");
        }
        l.Put(flakes);
    }
    {
        Object hills = Make("hills", {500, 420});
        hills.Ellipse(220, 440, 360, 90, "#F4F8FB");
        hills.Ellipse(780, 450, 360, 80, "#EEF4F9");
        l.Put(hills);
    }
    l.Put(Backdrop("snow", 420, 700, "#FFFFFF", "#DCE9F3"));
    l.Put(PineTree("pine1", 80, 480, 250, "#2E6B4F", true));
    l.Put(PineTree("pine2", 200, 450, 170, "#3A7D5C", true));
    l.Put(PineTree("pine3", 945, 480, 230, "#2E6B4F", true));
    {
        Object smoke = Make("smoke", {790, 200});
        smoke.Circle(800, 230, 18, "#78909C").Fade(0.9f);
        smoke.Circle(815, 195, 24, "#78909C").Fade(0.8f);
        smoke.Circle(838, 152, 30, "#78909C").Fade(0.7f);
        l.Put(smoke);
    }
    {
        Object cabin = Make("cabin", {700, 460});
        cabin.Rect(785, 250, 32, 70, "#8D5A3B");
        cabin.Rect(580, 330, 240, 130, "#8D5A3B");
        for (float y = 350; y < 460; y += 26) cabin.Line({{582, y}, {818, y}}, "#6D4128", 3);
        cabin.Poly({{560, 335}, {700, 245}, {840, 335}}, "#FFFFFF").Stroke("#C5D5E4", 4);
        cabin.Rect(610, 360, 70, 60, "#FFD966", 4).Stroke("#5D3A22", 6).Part("window");
        cabin.Rect(720, 375, 60, 85, "#5D3A22", 6);
        l.Put(cabin);
    }
    {
        Object fence = Make("fence", {930, 590});
        for (float x = 860; x < 1000; x += 46) fence.Rect(x, 540, 16, 90, "#A1887F", 3);
        fence.Rect(850, 562, 150, 12, "#A1887F");
        fence.Rect(850, 596, 150, 12, "#A1887F");
        l.Put(fence);
    }
    {
        Object man = Make("snowman", {420, 650});
        man.Circle(420, 590, 72, "#FFFFFF").Stroke("#C5D5E4", 4);
        man.Circle(420, 480, 54, "#FFFFFF").Stroke("#C5D5E4", 4);
        man.Line({{372, 470}, {320, 430}}, "#6D4C41", 7);
        man.Line({{468, 470}, {520, 430}}, "#6D4C41", 7);
        for (float y : {462.0f, 492.0f, 570.0f}) man.Circle(420, y, 8, "#37474F");
        man.Circle(420, 390, 42, "#FFFFFF").Stroke("#C5D5E4", 4);
        man.Rect(372, 420, 96, 22, "#E53935", 10).Part("scarf");
        man.Rect(440, 430, 22, 56, "#E53935", 8).Part("scarf");
        man.Circle(405, 380, 6, "#37474F");
        man.Circle(435, 380, 6, "#37474F");
        man.Poly({{418, 392}, {452, 400}, {418, 404}}, "#FF8F00");
        man.Rect(385, 344, 70, 14, "#263238", 3);
        man.Rect(395, 300, 50, 48, "#263238", 4);
        l.Put(man);
    }
    {
        Object sled = Make("sled", {190, 620});
        sled.Line({{110, 650}, {260, 650}, {285, 630}}, "#6D4C41", 7);
        sled.Line({{140, 650}, {140, 625}}, "#6D4C41", 6);
        sled.Line({{230, 650}, {230, 625}}, "#6D4C41", 6);
        sled.Rect(115, 600, 150, 28, "#D32F2F", 8);
        l.Put(sled);
    }

    l.changes.push_back(RemoveObject("pine2"));
    l.changes.push_back(Recolour("cabin", "window", "#34495E"));
    l.changes.push_back(Recolour("snowman", "scarf", "#1E88E5"));
    l.changes.push_back(MoveObject("sled", -60, 0));
    {
        Object robin = Make("robin", {930, 530});
        robin.Poly({{905, 522}, {880, 512}, {884, 530}}, "#5D4037");
        robin.Ellipse(925, 520, 28, 22, "#795548");
        robin.Ellipse(935, 528, 16, 14, "#F4511E");
        robin.Circle(946, 504, 14, "#795548");
        robin.Circle(950, 500, 3, "#212121");
        robin.Poly({{958, 502}, {970, 506}, {958, 510}}, "#FFB300");
        l.changes.push_back(AddObject(robin));
    }
    l.changes.push_back(RemoveObject("smoke"));
    return l;
}

Level Garden() {
    Level l{"garden", {}, {}};
    l.Put(Backdrop("sky", 0, 340, "#9AD9FF", "#E8F7FF"));
    l.Put(Cloud("cloud", 430, 70, 0.7f));
    {
        Object hedge = Make("hedge", {500, 330});
        for (float x = 0; x <= 1000; x += 70) hedge.Circle(x, 330, 48, "#5FAF4E");
        l.Put(hedge);
    }
    {
        Object fence = Make("fence", {500, 380});
        for (float x = 8; x < 1000; x += 52) {
            fence.Poly({{x, 320}, {x + 17, 300}, {x + 34, 320}, {x + 34, 440}, {x, 440}},
                       "#F4E1C1");
        }
        fence.Rect(0, 340, 1000, 12, "#E2C9A0");
        fence.Rect(0, 400, 1000, 12, "#E2C9A0");
        l.Put(fence);
    }
    l.Put(Backdrop("grass", 430, 700, "#7CCB5B", "#4E9F3D"));
    {
        Object birdhouse = Make("birdhouse", {880, 300});
        birdhouse.Rect(872, 200, 16, 240, "#8D6E63");
        birdhouse.Rect(840, 130, 80, 80, "#FFCC80", 4);
        birdhouse.Poly({{828, 136}, {880, 88}, {932, 136}}, "#D84315").Part("roof");
        birdhouse.Circle(880, 168, 14, "#4E342E");
        l.Put(birdhouse);
    }
    const std::tuple<float, float, float, const char*, const char*> flowers[] = {
        {60, 620, 130, "#FF7BAC", "#FFE066"},  {270, 610, 150, "#B57BFF", "#FFE066"},
        {370, 650, 110, "#FF8A65", "#FFF176"}, {560, 600, 140, "#FF7BAC", "#FFE066"},
        {760, 620, 125, "#64B5F6", "#FFF176"}, {860, 660, 105, "#FF8A65", "#FFE066"},
        {950, 620, 140, "#B57BFF", "#FFF176"}};
    for (int i = 0; i < 7; ++i) {
        auto [x, y, h, petal, centre] = flowers[i];
        l.Put(Flower("flower" + std::to_string(i + 1), x, y, h, petal, centre));
    }
    l.Put(Butterfly("butterfly1", 230, 190, 1.0f, "#FFA726", "#FFF3E0"));
    l.Put(Butterfly("butterfly2", 650, 230, 0.9f, "#42A5F5", "#E3F2FD"));
    {
        Object bee = Make("bee", {560, 110});
        bee.Ellipse(548, 92, 14, 18, "#FFFFFF").Fade(0.85f);
        bee.Ellipse(572, 92, 14, 18, "#FFFFFF").Fade(0.85f);
        bee.Ellipse(560, 115, 28, 19, "#FDD835");
        bee.Rect(552, 97, 8, 36, "#212121");
        bee.Rect(568, 99, 7, 32, "#212121");
        bee.Circle(588, 112, 4, "#212121");
        l.Put(bee);
    }
    {
        Object can = Make("wateringCan", {170, 660});
        can.Line({{200, 620}, {245, 585}}, "#2E7D32", 12);
        can.Ellipse(130, 605, 30, 26, "none").Stroke("#2E7D32", 9);
        can.Rect(120, 610, 90, 74, "#43A047", 10).Part("can");
        l.Put(can);
    }
    {
        Object snail = Make("snail", {680, 600});
        snail.Ellipse(680, 605, 48, 12, "#BCAAA4");
        snail.Line({{712, 598}, {722, 575}}, "#8D6E63", 4);
        snail.Circle(668, 585, 28, "#A1887F").Stroke("#6D4C41", 4);
        snail.Circle(668, 585, 13, "none").Stroke("#6D4C41", 4);
        l.Put(snail);
    }

    l.changes.push_back(Recolour("flower2", "petal", "#FFD54F"));
    l.changes.push_back(RemoveObject("butterfly2"));
    l.changes.push_back(MoveObject("snail", 0, 65));
    l.changes.push_back(Recolour("birdhouse", "roof", "#1E88E5"));
    {
        Object mushroom = Make("mushroom", {470, 670});
        mushroom.Rect(458, 640, 24, 40, "#FFF3E0", 6);
        mushroom.Poly(ArcPoints(470, 645, 38, 34, 180, 360, 12), "#E53935");
        mushroom.Circle(458, 628, 6, "#FFFFFF");
        mushroom.Circle(484, 632, 5, "#FFFFFF");
        l.changes.push_back(AddObject(mushroom));
    }
    l.changes.push_back(Resize("flower7", 0.7f));
    l.changes.push_back(Recolour("wateringCan", "can", "#FB8C00"));
    return l;
}

Level Market() {
    Level l{"fruit market", {}, {}};
    l.Put(Backdrop("wall", 0, 700, "#F8E9C8", "#E8CF9E"));
    for (auto [name, x, colour] :
         {std::tuple{"lantern1", 230.f, "#E74C3C"}, {"lantern2", 760.f, "#F39C12"}}) {
        Object lantern = Make(name, {x, 190});
        // The cord starts under the awning, so a lower lantern only hangs on a longer cord.
        lantern.Line({{x, 40}, {x, 175}}, "#5D4037", 4);
        lantern.Rect(x - 18, 170, 36, 10, "#5D4037", 3);
        lantern.Ellipse(x, 215, 40, 38, colour);
        lantern.Ellipse(x, 215, 14, 38, "#FFFFFF").Fade(0.25f);
        lantern.Rect(x - 18, 250, 36, 10, "#5D4037", 3);
        l.Put(lantern);
    }
    for (int i = 0; i < 10; ++i) {
        const float x = i * 100.0f;
        Object stripe = Make("stripe" + std::to_string(i + 1), {x + 50, 0});
        const char* colour = i % 2 ? "#FFF5E6" : "#D64541";
        stripe.Rect(x, 0, 100, 110, colour);
        stripe.Poly(ArcPoints(x + 50, 110, 50, 30, 0, 180, 10), colour);
        l.Put(stripe);
    }
    {
        Object bananas = Make("bananas", {500, 250});
        bananas.Line({{500, 130}, {500, 168}}, "#5D4037", 4);
        for (float dx : {-22.0f, 0.0f, 22.0f}) {
            bananas
                .Line({{500 + dx * 0.3f, 172}, {500 + dx, 210}, {500 + dx * 1.8f, 245}}, "#F4D03F",
                      18)
                .Part("banana");
        }
        l.Put(bananas);
    }
    l.Put(Backdrop("counter", 440, 700, "#A0522D", "#7B3F22"));
    {
        Object planks = Make("planks", {500, 570});
        for (float y = 500; y < 700; y += 60) planks.Line({{0, y}, {1000, y}}, "#8B4726", 4);
        planks.Rect(0, 432, 1000, 16, "#6D3A1E");
        l.Put(planks);
    }
    const float crateX[] = {40, 370, 700};
    for (int c = 0; c < 3; ++c) {
        Object crate = Make("crate" + std::to_string(c + 1), {crateX[c] + 130, 520});
        crate.Rect(crateX[c], 420, 260, 110, "#D7A86E", 6).Stroke("#A0743F", 5);
        crate.Line({{crateX[c] + 10, 475}, {crateX[c] + 250, 475}}, "#A0743F", 5);
        l.Put(crate);
    }
    auto pile = [&l](const std::string& kind, float x0, const std::string& colour,
                     const std::string& shine) {
        int n = 0;
        for (int row = 0; row < 2; ++row) {
            for (int i = 0; i < 5 - row; ++i) {
                const float x = x0 + 28 + row * 26 + i * 52, y = 398 - row * 44;
                Object fruit = Make(kind + std::to_string(++n), {x, y});
                fruit.Circle(x, y, 26, colour).Part("skin");
                fruit.Circle(x - 9, y - 9, 7, shine).Fade(0.6f);
                if (kind == "apple") fruit.Line({{x, y - 24}, {x + 5, y - 36}}, "#5D4037", 4);
                l.Put(fruit);
            }
        }
    };
    pile("apple", 52, "#E53935", "#FFCDD2");
    pile("orange", 382, "#FB8C00", "#FFE0B2");
    {
        Object pears = Make("pears", {800, 390});
        for (float x : {738.0f, 790.0f, 842.0f}) {
            pears.Circle(x, 400, 24, "#C0CA33");
            pears.Circle(x, 370, 16, "#C0CA33");
            pears.Line({{x, 356}, {x + 3, 344}}, "#5D4037", 4);
        }
        l.Put(pears);
    }
    {
        Object grapes = Make("grapes", {920, 420});
        for (auto [dx, dy] : {std::pair{-24.f, -40.f},
                              {0.f, -40.f},
                              {24.f, -40.f},
                              {-12.f, -18.f},
                              {12.f, -18.f},
                              {0.f, 4.f}}) {
            grapes.Circle(920 + dx, 410 + dy, 14, "#8E44AD").Stroke("#6C3483", 2);
        }
        grapes.Line({{920, 362}, {926, 345}}, "#5D4037", 4);
        l.Put(grapes);
    }
    for (auto [name, x] : {std::pair{"sign1", 170.f}, {"sign2", 830.f}}) {
        Object sign = Make(name, {x, 560});
        sign.Rect(x - 50, 545, 100, 60, "#2E3B32", 6).Stroke("#F5F5F5", 4);
        sign.Line({{x - 30, 565}, {x + 10, 565}}, "#F5F5F5", 4);
        sign.Line({{x - 30, 585}, {x + 30, 585}}, "#F5F5F5", 4);
        l.Put(sign);
    }

    l.changes.push_back(Recolour("apple3", "skin", "#7CB342"));
    l.changes.push_back(RemoveObject("orange7"));
    l.changes.push_back(Recolour("stripe3", "", "#F39C12"));
    l.changes.push_back(MoveObject("lantern2", 0, 40));
    l.changes.push_back(Resize("grapes", 1.4f));
    l.changes.push_back(RemoveObject("sign1"));
    l.changes.push_back(Recolour("bananas", "banana", "#9CCC65"));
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
                    // Outlines and lines carry their colour in the stroke.
                    (s.fill == "none" ? s.stroke : s.fill) = c.colour;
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

// The part of a change's area where the copies really differ: whatever other shapes cover
// is left out, so a spot does not grow over hidden parts.
Bounds VisibleChange(const plat::ImageRgba& top, const plat::ImageRgba& bottom, Bounds area) {
    Bounds visible;
    const int x0 = std::max(0, static_cast<int>(std::floor(area.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(area.y0)));
    const int x1 = std::min(top.w, static_cast<int>(std::ceil(area.x1)));
    const int y1 = std::min(top.h, static_cast<int>(std::ceil(area.y1)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (levelcheck::MaxChannelDifference(top, bottom, x, y) >
                levelcheck::kNoiseDifference) {
                visible.Add(Pt{static_cast<float>(x), static_cast<float>(y)});
                visible.Add(Pt{x + 1.0f, y + 1.0f});
            }
        }
    }
    return visible;
}

using Json = nlohmann::ordered_json;

// Spot rectangles are whole even pixels, so every coordinate is a whole design pixel.
Json Node(const std::string& name, float x, float y, float w, float h) {
    return Json{{"name", name},
                {"pos", {std::lround(x), std::lround(y), 0}},
                {"size", {std::lround(w), std::lround(h)}}};
}

// Puts arrays of numbers on one line: "pos": [0, 370, 0].
std::string CompactNumberArrays(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] != '[') continue;
        const size_t end = text.find(']', i);
        const std::string inside = text.substr(i + 1, end - i - 1);
        if (end == std::string::npos ||
            inside.find_first_not_of("0123456789-., \n") != std::string::npos) {
            continue;
        }
        std::string compact;
        for (char c : inside) {
            if (c != ' ' && c != '\n') compact += c;
            if (c == ',') compact += ' ';
        }
        out += compact + "]";
        i = end;
    }
    return out;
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

// Draws the ring stretched over a spot, as the game shows a found spot.
void BlendRing(plat::ImageRgba& sheet, const plat::ImageRgba& ring, int ox, int oy,
               const Bounds& b) {
    const int w = static_cast<int>(b.x1 - b.x0), h = static_cast<int>(b.y1 - b.y0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* src = ring.Pixel(x * ring.w / w, y * ring.h / h);
            std::uint8_t* dst =
                sheet.Pixel(ox + static_cast<int>(b.x0) + x, oy + static_cast<int>(b.y0) + y);
            for (int c = 0; c < 3; ++c) dst[c] = (src[c] * src[3] + dst[c] * (255 - src[3])) / 255;
        }
    }
}

// Left: the top copy with the tap areas outlined; right: the bottom copy with every
// spot found.
bool WriteSheet(const std::string& path, const plat::ImageRgba& top, const plat::ImageRgba& bottom,
                const plat::ImageRgba& ring, const std::vector<Bounds>& spots) {
    constexpr int kGap = 30;
    plat::ImageRgba sheet = plat::MakeImage(kPictureW * 2 + kGap, kPictureH);
    for (size_t i = 0; i < sheet.rgba.size(); ++i) sheet.rgba[i] = (i % 4 == 3) ? 255 : 40;
    Paste(sheet, top, 0, 0);
    Paste(sheet, bottom, kPictureW + kGap, 0);
    for (const Bounds& s : spots) {
        OutlineRect(sheet, 0, 0, s);
        BlendRing(sheet, ring, kPictureW + kGap, 0, s);
    }
    return plat::SavePng(sheet, path);
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

const std::vector<std::function<Level()>> kLevels = {Farm,  Sea,   NightTown, Breakfast, ToyRoom,
                                                     Beach, Space, Winter,    Garden,    Market};

int MakeLevel(int number, const Level& level, const plat::ImageRgba& ring,
              const std::string& lvlDir, const std::string& sheetDir) {
    const std::string name = levelcheck::LevelName(number);
    std::vector<Object> changed = level.scene;
    std::vector<Bounds> touched;
    if (std::string error = ApplyChanges(level, changed, touched); !error.empty()) {
        std::fprintf(stderr, "levelgen: %s (%s): %s\n", name.c_str(), level.theme.c_str(),
                     error.c_str());
        return 1;
    }
    auto top = plat::RasteriseSvg(Svg(level.scene), kPictureW, kPictureH);
    auto bottom = plat::RasteriseSvg(Svg(changed), kPictureW, kPictureH);
    if (!top || !bottom) return 1;
    std::vector<Bounds> spots;
    for (size_t i = 0; i < touched.size(); ++i) {
        const Bounds visible = VisibleChange(*top, *bottom, touched[i]);
        if (visible.x0 > visible.x1) {
            std::fprintf(stderr, "levelgen: %s: difference %zu cannot be seen\n", name.c_str(),
                         i + 1);
            return 1;
        }
        const Bounds spot = SpotArea(visible);
        for (size_t j = 0; j < spots.size(); ++j) {
            if (spots[j].Overlaps(spot)) {
                std::fprintf(stderr, "levelgen: %s: difference %zu is too close to %zu\n",
                             name.c_str(), i + 1, j + 1);
                return 1;
            }
        }
        spots.push_back(spot);
    }
    if (!plat::SavePng(*top, lvlDir + "/" + name + "-top.png") ||
        !plat::SavePng(*bottom, lvlDir + "/" + name + "-bottom.png") ||
        !WriteText(lvlDir + "/" + name + ".json",
                   CompactNumberArrays(LevelResource(number, spots).dump(2)) + "\n")) {
        std::fprintf(stderr, "levelgen: cannot write %s into %s\n", name.c_str(), lvlDir.c_str());
        return 1;
    }
    if (!sheetDir.empty() &&
        !WriteSheet(sheetDir + "/" + name + ".png", *top, *bottom, ring, spots)) {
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
        if (MakeLevel(static_cast<int>(i) + 1, kLevels[i](), *ring, lvlDir, sheetDir) != 0)
            return 1;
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
