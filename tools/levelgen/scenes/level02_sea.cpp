// Level 2: under the sea.
#include <tuple>
#include <vector>

#include "puzzle/props.h"
#include "tools/levelgen/scene.h"

namespace levelgen {
namespace {

// Paints the water over the full height first, then everything that floats or lies in it. The
// jellyfish is built here too but goes only into the changes, so the base picture has none.
Level Sea() {
    Level l{"under the sea", {}, {}};
    l.Put(Backdrop("water", 0, 700, "#4FC0EC", "#0D5A94"));
    {
        Object rays = Make("rays", {500, 0});
        // Each ray is 70 pixels wide at the surface and 130 at its lower end: for x = 150 it runs
        // from 150..220 down to 210..340.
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
        // Only the first entry spells out std::tuple; it fixes the element type for the braced
        // entries after it.
        for (auto [x, h, c] : {std::tuple{60.f, 300.f, "#2E9E5B"},
                               {115.f, 230.f, "#3CB371"},
                               {900.f, 260.f, "#2E9E5B"},
                               {955.f, 330.f, "#3CB371"}}) {
            std::vector<Pt> pts;
            // Nine points climb from y = 660 to 660 - h, swinging 14 pixels left on even steps and
            // right on odd ones. With x = 60 and h = 300 the first two are (46, 660) and (74,
            // 622.5).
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
        // The lid reaches down to 570, ten pixels over the box. The gold band then covers just
        // that overlap, and the clasp, from 552 to 586, straddles it.
        chest.Rect(555, 525, 170, 45, "#B9733F", 14);
        chest.Rect(560, 560, 160, 10, "#F1C40F");
        chest.Rect(628, 552, 24, 34, "#F1C40F", 4);
        l.Put(chest);
    }
    {
        Object shell = Make("shell", {450, 650});
        // With y growing downwards, the angles 180 to 360 pass over the top, giving the upper half
        // of an ellipse: a dome from y = 660 up to 624, closed by a flat base.
        shell.Poly(ArcPoints(450, 660, 40, 36, 180, 360, 12), "#FFD1DC").Stroke("#E89AB0", 4);
        l.Put(shell);
    }

    l.changes.push_back(Recolour("fishBig", "body", "#9B59B6"));
    l.changes.push_back(RemoveObject("starfish"));
    {
        Object jelly = Make("jellyfish", {880, 230});
        // The tentacles come before the bell so that it covers their upper ends: they start at y =
        // 240, and the bell's flat edge is at 245.
        for (float x : {850.0f, 870.0f, 890.0f, 910.0f}) {
            jelly.Line({{x, 240}, {x - 8, 270}, {x + 6, 300}, {x - 6, 330}}, "#FFFFFF", 6);
        }
        jelly.Poly(ArcPoints(880, 245, 55, 55, 180, 360, 16), "#FFE4F4").Stroke("#FFFFFF", 4);
        l.changes.push_back(AddObject(jelly));
    }
    return l;
}

const SceneFor kScene{2, Sea};

}  // namespace
}  // namespace levelgen
