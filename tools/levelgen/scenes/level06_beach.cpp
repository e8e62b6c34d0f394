// Level 6: beach.
#include <string>
#include <vector>

#include "puzzle/props.h"
#include "tools/levelgen/scene.h"

namespace levelgen {
namespace {

// x and yTop give the canopy's highest point and r its half-width; its height is 0.62 * r. With r
// = 120 and yTop = 440, the canopy spans 240 pixels and its lower edge lies at 514.4. The pole
// goes first, so the canopy covers its upper end.
Object Umbrella(const std::string& name, float x, float yTop, float r) {
    Object o = Make(name, {x, yTop + r});
    o.Line({{x, yTop}, {x + 10, yTop + 2.3f * r}}, "#6D4C41", 8);
    // Six wedges of 30 degrees sweep the upper half from 180 to 360. Each starts at the centre of
    // the lower edge and adds its arc points, and neighbours share a boundary angle, so no gap
    // opens between them.
    for (int i = 0; i < 6; ++i) {
        std::vector<Pt> wedge = {{x, yTop + 0.62f * r}};
        for (Pt p :
             ArcPoints(x, yTop + 0.62f * r, r, 0.62f * r, 180 + 30.0f * i, 210 + 30.0f * i, 4)) {
            wedge.push_back(p);
        }
        // Even wedges are red and odd ones white, and the part names follow the colours, so either
        // set can be addressed alone.
        o.Poly(wedge, i % 2 ? "#FFFFFF" : "#E53935").Part(i % 2 ? "white" : "red");
    }
    return o;
}

Level Beach() {
    Level l{"beach", {}, {}};
    l.Put(Backdrop("sky", 0, 300, "#7CCBF5", "#E6F7FF"));
    l.Put(Sun("sun", 110, 85, 42));
    l.Put(Cloud("cloud", 560, 80, 0.7f));
    // Sky, sea and sand overlap: the sea starts 5 pixels above the sky's end, and the sand 10
    // above the sea's.
    l.Put(Backdrop("sea", 295, 440, "#2E86C1", "#5DADE2"));
    {
        Object waves = Make("waves", {500, 360});
        for (float y : {330.0f, 380.0f}) {
            // The lower row starts 60 pixels further right, at 80 instead of 20, so that the
            // crests do not line up. Each row has six.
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
        // The two sails, one on each side of the mast, share a part name so that they take a new
        // colour together.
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
            // Each leaf is a triangle from the trunk's top through a raised middle to a drooping
            // tip. For (-90, 20) the points are (100, 420), (55, 415) and (10, 455).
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
        // Three battlements of 14 pixels at steps of 18 end at x + 50, exactly the width of a
        // turret, and reach 4 pixels into it.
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
        // The handle's ends, at y = 585, disappear behind the rim drawn last, from 580 to 592.
        bucket.Line(ArcPoints(880, 585, 40, 40, 180, 360, 10), "#1565C0", 5);
        bucket.Poly({{838, 585}, {922, 585}, {910, 655}, {850, 655}}, "#1E88E5");
        bucket.Rect(834, 580, 92, 12, "#1565C0", 6);
        l.Put(bucket);
    }
    {
        Object ball = Make("beachBall", {470, 630});
        for (int i = 0; i < 6; ++i) {
            // A wedge is the ball's centre plus an arc of 60 degrees; six of them close the
            // circle. The outline is drawn after the loop so that no wedge covers it.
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
        // The tower continues the castle: its left edge, 700, is where the castle's wall ends (540
        // + 160), and both stand on y = 640. Moving the castle means moving this as well.
        Object tower = Make("castleTower", {725, 640});
        tower.Rect(700, 540, 56, 100, "#D9A441").Stroke("#A8772E", 3);
        tower.Rect(700, 526, 14, 16, "#D9A441").Stroke("#A8772E", 3);
        tower.Rect(721, 526, 14, 16, "#D9A441").Stroke("#A8772E", 3);
        tower.Rect(742, 526, 14, 16, "#D9A441").Stroke("#A8772E", 3);
        tower.Rect(716, 560, 24, 28, "#B8913A", 10);
        l.changes.push_back(AddObject(tower, "castle"));
    }
    l.changes.push_back(Resize("bucket", 0.6f));
    // The radius of 34 becomes 54.4.
    l.changes.push_back(Resize("beachBall", 1.6f));
    return l;
}

const SceneFor kScene{6, Beach};

}  // namespace
}  // namespace levelgen
