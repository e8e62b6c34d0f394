// Level 4: breakfast table.
#include <cmath>
#include <string>
#include <tuple>

#include "puzzle/props.h"
#include "tools/levelgen/scene.h"

namespace levelgen {
namespace {

// Draws the saucer, then the handle, then the body, which hides the handle's inner side. Handle
// and body share the part "cup", so a recolour addresses both, while saucer and coffee are outside
// that part.
Object Cup(const std::string& name, float x, float yBase, const std::string& colour) {
    Object o = Make(name, {x, yBase});
    o.Ellipse(x, yBase + 4, 70, 14, "#FFFFFF").Stroke("#D5D8DC", 3);
    o.Ellipse(x + 46, yBase - 44, 20, 22, "none").Stroke(colour, 9).Part("cup");
    // The body narrows from 92 pixels at the rim to 72 at the base; the coffee ellipse has the
    // rim's half-width, 46, and so fills it exactly.
    o.Poly({{x - 46, yBase - 80}, {x + 46, yBase - 80}, {x + 36, yBase}, {x - 36, yBase}}, colour)
        .Part("cup");
    o.Ellipse(x, yBase - 80, 46, 10, "#6E3B1F");
    return o;
}

// Things that a change removes or resizes are objects of their own, apart from what they rest on:
// taking away "egg" leaves "plate" whole.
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
        // The curtains come last because each covers the outer 15 pixels of the window frame,
        // which spans 150 to 410.
        window.Rect(115, 40, 50, 290, "#F28DA0", 10);
        window.Rect(395, 40, 50, 290, "#F28DA0", 10);
        l.Put(window);
    }
    {
        Object clock = Make("clock", {760, 150});
        clock.Circle(760, 150, 62, "#FFFFFF").Stroke("#7A4E2A", 10);
        // Twelve dots, 30 degrees apart, on a circle of radius 48 inside the 62-pixel face. i = 0
        // gives (808, 150), at the right; i = 3 gives (760, 198), at the bottom, since y grows
        // downwards.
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
        // 25 squares of 40 pixels fill the width of 1000. The second row starts where the first
        // ends, at 466, and swaps the two colours to make the check.
        for (int i = 0; i < 25; ++i) {
            cloth.Rect(i * 40.0f, 440, 40, 26, i % 2 ? "#FFFFFF" : "#E05A5A");
            cloth.Rect(i * 40.0f, 466, 40, 26, i % 2 ? "#E05A5A" : "#FFFFFF");
        }
        l.Put(cloth);
    }
    {
        Object pot = Make("teapot", {200, 430});
        // Spout and handle are drawn before the belly, which covers the places where they join it.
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
        // Two passes over the same three ellipses: first all of them in grey, 3 pixels larger,
        // then all in white. Drawing each outline together with its white would leave grey lines
        // where the ellipses overlap.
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
        // The angles 0 to 180 give the lower half of the ellipse. It is drawn over the fruit,
        // hiding its lower part, and the rim from 582 to 598 then covers the flat edge at 590.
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
        // Both strokes follow the same arc, which sags to y = 555; the second is half as wide, so
        // the first shows as a border along each side.
        banana.Line(ArcPoints(395, 500, 80, 55, 30, 150, 14), "#F7DC6F", 24);
        banana.Line(ArcPoints(395, 500, 80, 55, 30, 150, 14), "#F4D03F", 12);
        l.changes.push_back(AddObject(banana));
    }
    l.changes.push_back(Resize("clock", 0.6f));
    return l;
}

const SceneFor kScene{4, Breakfast};

}  // namespace
}  // namespace levelgen
