/*
 * Draws the props of a puzzle picture, from sky bands to animals, as layered flat shapes in
 * picture pixels with y growing downward. Each builder makes a named object at a reference point,
 * adds its shapes from back to front and returns it, so the order of the calls decides what covers
 * what. Builders that take yBase stand on that line and subtract to go up; those that take cy are
 * placed around a middle point. StarPoints and ArcPoints supply the outlines for the spiky and
 * domed shapes. The builders share no state and do not call one another.
 */
#include "puzzle/props.h"

#include <cmath>

#include <tuple>
#include "puzzle/steady_math.h"

namespace levelgen {

// Returns 2 * points corners, alternating outer and inner radius. The step is pi / points, so 5
// points give 10 corners 36 degrees apart. Subtracting pi / 2 puts the first tip straight up when
// turn is 0, because y grows downward. turn is in radians, unlike the degrees of ArcPoints.
std::vector<Pt> StarPoints(float cx, float cy, float outer, float inner, int points, float turn) {
    std::vector<Pt> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        // The product is already a float when it is divided, so i / points is not cut down to a
        // whole number.
        const float a = turn - static_cast<float>(M_PI) / 2 + static_cast<float>(M_PI) * i / points;
        pts.push_back({cx + r * SteadyCos(a), cy + r * SteadySin(a)});
    }
    return pts;
}

// Returns steps + 1 points with both ends included, so steps must be at least 1: at 0 the angle
// would be 0 / 0. With y down, 180 to 360 runs from the left end over the top to the right end; in
// 12 steps, i = 6 gives 270 degrees, the highest point. Filled as a polygon, that makes a dome
// with a flat bottom.
std::vector<Pt> ArcPoints(float cx, float cy, float rx, float ry, float fromDeg, float toDeg,
                          int steps) {
    std::vector<Pt> pts;
    for (int i = 0; i <= steps; ++i) {
        const float a = (fromDeg + (toDeg - fromDeg) * i / steps) * static_cast<float>(M_PI) / 180;
        pts.push_back({cx + rx * SteadyCos(a), cy + ry * SteadySin(a)});
    }
    return pts;
}

Object Backdrop(const std::string& name, float y0, float y1, const std::string& top,
                const std::string& bottom) {
    Object o = Make(name, {500, y0});
    // Rect takes a height, not a lower edge, hence y1 - y0; y1 must be the larger value.
    o.Rect(0, y0, kPictureW, y1 - y0, top).Gradient(bottom);
    return o;
}

Object Sun(const std::string& name, float cx, float cy, float r) {
    Object o = Make(name, {cx, cy});
    // The notches between the rays lie at 1.12 r, outside the disc, so a pale band shows all
    // round: for r = 50 the disc ends at 50, the notches at 56 and the tips at 75.
    o.Poly(StarPoints(cx, cy, r * 1.5f, r * 1.12f, 12), "#FFE680");
    o.Circle(cx, cy, r, "#FFD23F").Stroke("#F4A300", 5);
    return o;
}

// Four shapes of one white merge into a single outline. The flat ellipse sets the width, 160 * s,
// and the lowest edge, cy + 40 * s; the three puffs stay within that width.
Object Cloud(const std::string& name, float cx, float cy, float s) {
    Object o = Make(name, {cx, cy});
    o.Ellipse(cx, cy + 12 * s, 80 * s, 28 * s, "#FFFFFF");
    o.Circle(cx - 40 * s, cy + 4 * s, 30 * s, "#FFFFFF");
    o.Circle(cx + 2 * s, cy - 14 * s, 42 * s, "#FFFFFF");
    o.Circle(cx + 44 * s, cy + 6 * s, 28 * s, "#FFFFFF");
    return o;
}

// h is the full height, as the top circle ends at 0.7 h + 0.3 h. The trunk reaches 0.45 h, a
// little into the crown, so no gap shows where they meet.
Object RoundTree(const std::string& name, float x, float yBase, float h, const std::string& leaf,
                 const std::string& leafDark) {
    Object o = Make(name, {x, yBase});
    o.Rect(x - 0.07f * h, yBase - 0.45f * h, 0.14f * h, 0.45f * h, "#8B5A2B").Part("trunk");
    o.Circle(x - 0.2f * h, yBase - 0.5f * h, 0.22f * h, leafDark).Part("crown");
    o.Circle(x + 0.2f * h, yBase - 0.5f * h, 0.22f * h, leafDark).Part("crown");
    // Drawn after the two dark circles, so they remain visible only as shade at the sides.
    o.Circle(x, yBase - 0.7f * h, 0.3f * h, leaf).Part("crown");
    return o;
}

Object PineTree(const std::string& name, float x, float yBase, float h, const std::string& green,
                bool snow) {
    Object o = Make(name, {x, yBase});
    o.Rect(x - 0.05f * h, yBase - 0.18f * h, 0.1f * h, 0.18f * h, "#7A4E2A");
    // The tiers go from the top down, each wider and covering the lower edge of the one before.
    // For h = 100 they span 100 to 58, 75 to 33 and 50 to 8 above the base, which leaves 8 of the
    // trunk in sight.
    for (int i = 0; i < 3; ++i) {
        const float top = yBase - h + i * 0.25f * h;
        const float bottom = top + 0.42f * h;
        const float half = (0.22f + 0.08f * i) * h;
        o.Poly({{x, top}, {x + half, bottom}, {x - half, bottom}}, green).Part("green");
        if (snow) {
            // The cap's sides follow the tier's slope: 0.16 / 0.42 is about 0.38, the share of the
            // half width used here. It ends 0.16 h below the tip, above the next tier's start at
            // 0.25 h, so that tier does not cover it.
            o.Poly({{x, top},
                    {x + half * 0.38f, top + 0.16f * h},
                    {x - half * 0.38f, top + 0.16f * h}},
                   "#FFFFFF");
        }
    }
    return o;
}

// h is the height of the walls alone; the roof adds 0.62 h, so h = 100 gives a house 162 high. The
// eaves stick out 0.12 w beyond each wall.
Object House(const std::string& name, float x, float yBase, float w, float h,
             const std::string& wall, const std::string& roof, const std::string& door) {
    Object o = Make(name, {x, yBase});
    o.Rect(x - w / 2, yBase - h, w, h, wall).Part("wall");
    o.Poly({{x - w * 0.62f, yBase - h}, {x, yBase - h - 0.62f * h}, {x + w * 0.62f, yBase - h}},
           roof)
        .Part("roof");
    o.Rect(x - 0.12f * w, yBase - 0.52f * h, 0.24f * w, 0.52f * h, door, 6).Part("door");
    o.Circle(x + 0.07f * w, yBase - 0.26f * h, 0.025f * w, "#F2C14E");
    // These are left edges, so -0.4 w and +0.2 w are mirror images for a window 0.2 w wide. The
    // height also uses w, which keeps the windows square.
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
    // Multiplies the x offsets only, so the fish is mirrored left to right and stays upright.
    const float dir = facingLeft ? -1.0f : 1.0f;
    // The tail's tip lies 0.37 len behind the centre, inside the body's 0.45 len, so the ellipse
    // drawn next hides the joint. For len = 100 the fish reaches 45 forward and 66 back, 111 in
    // all.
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
    // The stem keeps a width of at least 4 when h is below 80. It ends at the middle of the
    // blossom, so the petals rise above h, to about 1.28 h.
    o.Line({{x, yBase}, {x, yBase - h}}, "#3E8E41", std::max(4.0f, 0.05f * h));
    o.Ellipse(x + 0.12f * h, yBase - 0.35f * h, 0.12f * h, 0.05f * h, "#4CAF50");
    const float r = 0.13f * h;
    for (int i = 0; i < 5; ++i) {
        const float a = static_cast<float>(M_PI) * 2 * i / 5 - static_cast<float>(M_PI) / 2;
        // Petal centres are 72 degrees apart at 1.15 r, about 1.35 r from each other, so petals of
        // radius r overlap into a closed ring. The small opening in the middle is covered by the
        // centre disc.
        o.Circle(x + 1.15f * r * SteadyCos(a), yBase - h + 1.15f * r * SteadySin(a), r, petal)
            .Part("petal");
    }
    o.Circle(x, yBase - h, 0.8f * r, centre).Part("centre");
    return o;
}

Object Butterfly(const std::string& name, float cx, float cy, float s, const std::string& wing,
                 const std::string& spot) {
    Object o = Make(name, {cx, cy});
    // side flips the x offsets to mirror the wings. The body comes after the loop to cover the
    // seam, where the upper wings meet exactly at cx.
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
    // One open stroke draws both wings; (cx, cy) is the dip between them, and the span is 80 * s.
    o.Line({{cx - 40 * s, cy - 4 * s},
            {cx - 20 * s, cy - 20 * s},
            {cx, cy},
            {cx + 20 * s, cy - 20 * s},
            {cx + 40 * s, cy - 4 * s}},
           colour, 8 * s);
    return o;
}

Object Sheep(const std::string& name, float cx, float cy, float s) {
    // The reference point is near the feet, not at cy: the legs end at cy + 52 * s. They start
    // behind the wool, which hangs to cy + 42 * s, so only their lower ends show.
    Object o = Make(name, {cx, cy + 50 * s});
    for (float lx : {-32.0f, -12.0f, 14.0f, 34.0f}) {
        o.Rect(cx + lx * s - 5 * s, cy + 10 * s, 10 * s, 42 * s, "#3A3A3A", 4 * s);
    }
    const std::tuple<float, float, float> wool[] = {{-36, 0, 26}, {-12, -14, 28}, {16, -14, 28},
                                                    {38, 0, 24},  {0, 10, 32},    {-20, 12, 24},
                                                    {22, 12, 24}};
    // A grey rim first, then the white wool over it: one fluffy outline.
    for (auto [dx, dy, r] : wool) o.Circle(cx + dx * s, cy + dy * s, (r + 3) * s, "#CFCFCF");
    // This needs its own loop: drawn together with the rims, a later circle's rim would cut across
    // wool already painted.
    for (auto [dx, dy, r] : wool) o.Circle(cx + dx * s, cy + dy * s, r * s, "#FFFFFF");
    o.Ellipse(cx + 62 * s, cy - 12 * s, 20 * s, 16 * s, "#3A3A3A");
    o.Ellipse(cx + 50 * s, cy - 24 * s, 10 * s, 5 * s, "#3A3A3A");
    o.Circle(cx + 68 * s, cy - 16 * s, 4 * s, "#FFFFFF");
    return o;
}

Object Bush(const std::string& name, float x, float yBase, float s, const std::string& leaf,
            const std::string& leafDark) {
    Object o = Make(name, {x, yBase});
    // The light circles end 10 * s or more above yBase, so this ellipse stays visible as a dark
    // strip beneath them. It dips 2 * s below yBase.
    o.Ellipse(x, yBase - 26 * s, 70 * s, 28 * s, leafDark).Part("leaves");
    o.Circle(x - 38 * s, yBase - 40 * s, 30 * s, leaf).Part("leaves");
    o.Circle(x + 4 * s, yBase - 58 * s, 40 * s, leaf).Part("leaves");
    o.Circle(x + 44 * s, yBase - 38 * s, 28 * s, leaf).Part("leaves");
    return o;
}

Object Mushroom(const std::string& name, float x, float yBase, float s, const std::string& cap) {
    Object o = Make(name, {x, yBase});
    o.Rect(x - 13 * s, yBase - 48 * s, 26 * s, 48 * s, "#FFF3E0", 7 * s);
    // The flat lower edge lies at 42 * s while the stem reaches 48 * s, so the cap hides the
    // stem's top.
    o.Poly(ArcPoints(x, yBase - 42 * s, 44 * s, 40 * s, 180, 360, 12), cap).Part("cap");
    o.Circle(x - 14 * s, yBase - 62 * s, 7 * s, "#FFFFFF");
    o.Circle(x + 16 * s, yBase - 58 * s, 6 * s, "#FFFFFF");
    return o;
}

Object Rock(const std::string& name, float x, float yBase, float s) {
    Object o = Make(name, {x, yBase});
    // Both ellipses are centred exactly one vertical radius above yBase, so they rest on the same
    // line.
    o.Ellipse(x - 14 * s, yBase - 34 * s, 62 * s, 34 * s, "#7D8A99");
    o.Ellipse(x + 34 * s, yBase - 22 * s, 40 * s, 22 * s, "#95A3B3");
    return o;
}

Object Starfish(const std::string& name, float cx, float cy, float r, const std::string& body,
                const std::string& edge) {
    Object o = Make(name, {cx, cy});
    o.Poly(StarPoints(cx, cy, r, r * 0.44f, 5), body).Stroke(edge, 4).Part("body");
    o.Circle(cx, cy, r * 0.15f, "#FFE0E0");
    return o;
}

Object Shell(const std::string& name, float x, float yBase, float s, const std::string& colour,
             const std::string& edge) {
    Object o = Make(name, {x, yBase});
    o.Poly(ArcPoints(x, yBase - 4 * s, 42 * s, 38 * s, 180, 360, 12), colour)
        .Stroke(edge, 4)
        .Part("shell");
    for (float dx : {-18.0f, 0.0f, 18.0f}) {
        // The upper end is moved out by 1.4 to fan the ribs: 18 becomes 25.2, which at that height
        // is almost the edge of the dome. A larger factor would push the ribs outside; the middle
        // rib stays upright.
        o.Line({{x + dx * s, yBase - 6 * s}, {x + dx * 1.4f * s, yBase - 34 * s}}, edge, 3);
    }
    return o;
}

Object Seaweed(const std::string& name, float x, float yBase, float h, const std::string& green) {
    Object o = Make(name, {x, yBase});
    for (float dx : {-16.0f, 16.0f}) {
        std::vector<Pt> pts;
        // The right frond is shorter, so h = 300 gives 300 and 234.
        const float tall = dx < 0 ? h : h * 0.78f;
        for (int i = 0; i <= 8; ++i) {
            // Only the height scales with h; the zigzag of 12 to each side and the gap between the
            // fronds stay fixed.
            pts.push_back({x + dx + ((i % 2) ? 12.f : -12.f), yBase - tall * i / 8});
        }
        o.Line(pts, green, 15).Part("frond");
    }
    return o;
}

Object Jellyfish(const std::string& name, float cx, float cy, float s, const std::string& bell) {
    Object o = Make(name, {cx, cy});
    for (float dx : {-30.0f, -10.0f, 10.0f, 30.0f}) {
        const float x = cx + dx * s;
        o.Line(
            {{x, cy}, {x - 8 * s, cy + 30 * s}, {x + 6 * s, cy + 60 * s}, {x - 6 * s, cy + 88 * s}},
            "#FFFFFF", 6 * s);
    }
    // Comes after the tentacles, whose tops start at cy, so the bell's lower edge at cy + 5 * s
    // hides them.
    o.Poly(ArcPoints(cx, cy + 5 * s, 55 * s, 55 * s, 180, 360, 16), bell)
        .Stroke("#FFFFFF", 4)
        .Part("bell");
    return o;
}

Object Chest(const std::string& name, float x, float yBase, float s, const std::string& lid) {
    Object o = Make(name, {x, yBase});
    o.Rect(x - 80 * s, yBase - 90 * s, 160 * s, 90 * s, "#9C5B2E", 6 * s);
    o.Rect(x - 85 * s, yBase - 125 * s, 170 * s, 45 * s, lid, 14 * s).Part("lid");
    // Must follow the lid, which covers the same strip from 90 * s to 80 * s and would hide the
    // band. The lock goes on top of both.
    o.Rect(x - 80 * s, yBase - 90 * s, 160 * s, 10 * s, "#F1C40F");
    o.Rect(x - 12 * s, yBase - 98 * s, 24 * s, 34 * s, "#F1C40F", 4 * s);
    return o;
}

Object Snowman(const std::string& name, float x, float yBase, float s, const std::string& scarf) {
    Object o = Make(name, {x, yBase});
    // All heights below count from here. The balls overlap by 13 * s and 6 * s, and the hat ends
    // at y - 240 * s, so the whole figure is 300 * s tall.
    const float y = yBase - 60 * s;  // the middle of the big ball
    o.Circle(x, y, 60 * s, "#FFFFFF").Stroke("#C5D5E4", 4);
    o.Circle(x, y - 92 * s, 45 * s, "#FFFFFF").Stroke("#C5D5E4", 4);
    o.Line({{x - 40 * s, y - 100 * s}, {x - 84 * s, y - 134 * s}}, "#6D4C41", 6 * s);
    o.Line({{x + 40 * s, y - 100 * s}, {x + 84 * s, y - 134 * s}}, "#6D4C41", 6 * s);
    // The first two sit on the middle ball, the last on the big one.
    for (float dy : {-100.0f, -75.0f, -10.0f}) o.Circle(x, y + dy * s, 7 * s, "#37474F");
    o.Circle(x, y - 166 * s, 35 * s, "#FFFFFF").Stroke("#C5D5E4", 4);
    // Painted after the head, so it covers the joint between head and middle ball.
    o.Rect(x - 40 * s, y - 141 * s, 80 * s, 18 * s, scarf, 8 * s).Part("scarf");
    o.Rect(x + 16 * s, y - 133 * s, 18 * s, 46 * s, scarf, 7 * s).Part("scarf");
    o.Circle(x - 12 * s, y - 174 * s, 5 * s, "#37474F");
    o.Circle(x + 13 * s, y - 174 * s, 5 * s, "#37474F");
    o.Poly({{x - 2 * s, y - 164 * s}, {x + 28 * s, y - 157 * s}, {x - 2 * s, y - 154 * s}},
           "#FF8F00");
    o.Rect(x - 30 * s, y - 203 * s, 60 * s, 12 * s, "#263238", 3).Part("hat");
    o.Rect(x - 21 * s, y - 240 * s, 42 * s, 40 * s, "#263238", 4).Part("hat");
    return o;
}

Object Lamp(const std::string& name, float x, float yBase, float h, const std::string& light) {
    Object o = Make(name, {x, yBase});
    // The glow goes first so that the post and the bulb are not tinted by it. h measures to the
    // bulb's centre; the glow reaches 1.22 h.
    o.Circle(x, yBase - h, 0.22f * h, light).Fade(0.35f).Part("light");
    o.Rect(x - 0.03f * h, yBase - h, 0.06f * h, h, "#90A4AE");
    o.Rect(x - 0.09f * h, yBase - 0.06f * h, 0.18f * h, 0.06f * h, "#B0BEC5", 3);
    o.Circle(x, yBase - h, 0.1f * h, light).Stroke("#263238", 5).Part("light");
    return o;
}

Object Moon(const std::string& name, float cx, float cy, float r) {
    Object o = Make(name, {cx, cy});
    o.Circle(cx, cy, r * 1.35f, "#FFF8D6").Fade(0.18f);
    o.Circle(cx, cy, r, "#FFF3B0");
    // The craters must stay inside the disc; the outermost, the second, reaches about 0.7 r from
    // the centre.
    o.Circle(cx - 0.35f * r, cy - 0.2f * r, 0.18f * r, "#EADB8F");
    o.Circle(cx + 0.3f * r, cy + 0.35f * r, 0.24f * r, "#EADB8F");
    o.Circle(cx + 0.25f * r, cy - 0.4f * r, 0.1f * r, "#EADB8F");
    return o;
}

Object Balloon(const std::string& name, float cx, float cy, float s, const std::string& colour) {
    Object o = Make(name, {cx, cy});
    o.Line({{cx, cy + 46 * s}, {cx - 8 * s, cy + 80 * s}, {cx + 4 * s, cy + 110 * s}}, "#5D4037",
           3);
    // The knot covers the start of the string at 46 * s, and its own tip at 40 * s is tucked
    // behind the balloon, which ends at 44 * s.
    o.Poly({{cx, cy + 40 * s}, {cx + 8 * s, cy + 52 * s}, {cx - 8 * s, cy + 52 * s}}, colour)
        .Part("balloon");
    o.Ellipse(cx, cy, 36 * s, 44 * s, colour).Part("balloon");
    o.Ellipse(cx - 12 * s, cy - 16 * s, 8 * s, 12 * s, "#FFFFFF").Fade(0.6f);
    return o;
}

Object Sled(const std::string& name, float x, float yBase, float s, const std::string& colour) {
    Object o = Make(name, {x, yBase});
    o.Line({{x - 80 * s, yBase - 8 * s}, {x + 70 * s, yBase - 8 * s}, {x + 95 * s, yBase - 28 * s}},
           "#6D4C41", 7 * s);
    // The struts end at 33 * s, 3 * s inside the seat drawn over them, so no gap opens at any
    // scale.
    o.Line({{x - 50 * s, yBase - 8 * s}, {x - 50 * s, yBase - 33 * s}}, "#6D4C41", 6 * s);
    o.Line({{x + 40 * s, yBase - 8 * s}, {x + 40 * s, yBase - 33 * s}}, "#6D4C41", 6 * s);
    o.Rect(x - 75 * s, yBase - 58 * s, 150 * s, 28 * s, colour, 8 * s).Part("sled");
    return o;
}

Object Snail(const std::string& name, float x, float yBase, float s, const std::string& shell) {
    Object o = Make(name, {x, yBase});
    o.Ellipse(x, yBase - 12 * s, 50 * s, 12 * s, "#BCAAA4");
    o.Line({{x + 32 * s, yBase - 18 * s}, {x + 42 * s, yBase - 42 * s}}, "#8D6E63", 4);
    o.Circle(x - 12 * s, yBase - 36 * s, 30 * s, shell).Stroke("#6D4C41", 4).Part("shell");
    // The fill is none, so the caller's shell colour shows through and only the inner ring is
    // added.
    o.Circle(x - 12 * s, yBase - 36 * s, 13 * s, "none").Stroke("#6D4C41", 4);
    return o;
}

Object WateringCan(const std::string& name, float x, float yBase, float s,
                   const std::string& colour) {
    Object o = Make(name, {x, yBase});
    // Spout and handle come before the can, which hides their inner ends. They keep a fixed green
    // whatever colour is passed.
    o.Line({{x + 40 * s, yBase - 60 * s}, {x + 85 * s, yBase - 95 * s}}, "#2E7D32", 12 * s);
    o.Ellipse(x - 30 * s, yBase - 78 * s, 30 * s, 26 * s, "none").Stroke("#2E7D32", 9 * s);
    o.Rect(x - 40 * s, yBase - 74 * s, 90 * s, 74 * s, colour, 10 * s).Part("can");
    return o;
}

Object Present(const std::string& name, float x, float yBase, float s, const std::string& box,
               const std::string& ribbon) {
    Object o = Make(name, {x, yBase});
    o.Rect(x - 45 * s, yBase - 80 * s, 90 * s, 80 * s, box, 4 * s).Part("box");
    // The lid overlaps the box by 6 * s and is 5 * s wider on each side.
    o.Rect(x - 50 * s, yBase - 96 * s, 100 * s, 22 * s, box, 4 * s).Part("box");
    o.Rect(x - 9 * s, yBase - 96 * s, 18 * s, 96 * s, ribbon).Part("ribbon");
    // The two loops meet at x and touch down at 95 * s, just below the lid's top at 96 * s, so the
    // bow does not float.
    o.Ellipse(x - 18 * s, yBase - 106 * s, 18 * s, 11 * s, "none")
        .Stroke(ribbon, 7 * s)
        .Part("ribbon");
    o.Ellipse(x + 18 * s, yBase - 106 * s, 18 * s, 11 * s, "none")
        .Stroke(ribbon, 7 * s)
        .Part("ribbon");
    return o;
}

Object Birdhouse(const std::string& name, float x, float yBase, float h, const std::string& roof) {
    Object o = Make(name, {x, yBase});
    // The post runs up to 0.7 h, behind the box that starts at 0.61 h. The roof's ridge is at 1.15
    // h, so h = 200 gives a total height of 230.
    o.Rect(x - 0.04f * h, yBase - 0.7f * h, 0.08f * h, 0.7f * h, "#8D6E63");
    o.Rect(x - 0.2f * h, yBase - 0.95f * h, 0.4f * h, 0.34f * h, "#FFCC80", 4);
    o.Poly({{x - 0.26f * h, yBase - 0.93f * h},
            {x, yBase - 1.15f * h},
            {x + 0.26f * h, yBase - 0.93f * h}},
           roof)
        .Part("roof");
    o.Circle(x, yBase - 0.8f * h, 0.07f * h, "#4E342E");
    return o;
}

}  // namespace levelgen
