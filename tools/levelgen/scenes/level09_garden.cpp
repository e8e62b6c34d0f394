// Level 9: garden.
#include <tuple>

#include "puzzle/props.h"
#include "tools/levelgen/scene.h"

namespace levelgen {
namespace {

// Builds the scene from back to front, sky first and small props last, then lists seven changes
// against it. The changes refer to objects and parts by the strings used here, so renaming an
// object or reordering the flowers means updating that list as well.
Level Garden() {
    Level l{"garden", {}, {}};
    l.Put(Backdrop("sky", 0, 340, "#9AD9FF", "#E8F7FF"));
    l.Put(Cloud("cloud", 430, 70, 0.7f));
    {
        Object hedge = Make("hedge", {500, 330});
        // Fifteen circles, at x 0, 70 and so on to 980. The radius of 48 is more than half the
        // step, so neighbours overlap and the hedge has no gaps.
        for (float x = 0; x <= 1000; x += 70) hedge.Circle(x, 330, 48, "#5FAF4E");
        l.Put(hedge);
    }
    {
        Object fence = Make("fence", {500, 380});
        // Boards are 34 wide on a step of 52, which leaves gaps of 18. The twentieth starts at 996
        // and runs past 1000, so the fence reaches the right edge.
        for (float x = 8; x < 1000; x += 52) {
            fence.Poly({{x, 320}, {x + 17, 300}, {x + 34, 320}, {x + 34, 440}, {x, 440}},
                       "#F4E1C1");
        }
        fence.Rect(0, 340, 1000, 12, "#E2C9A0");
        fence.Rect(0, 400, 1000, 12, "#E2C9A0");
        l.Put(fence);
    }
    // Put after the fence and starting at 430, so it overlaps the last ten units of the boards,
    // which end at 440.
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
    // The count must match the table. Names start at 1, so flower2 in the changes is the entry at
    // index 1, with x 270.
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
        // The body comes after the wings: they reach down to y 110 and it begins at 96, so it
        // covers their lower ends.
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
    l.changes.push_back(RemoveObject("snail"));
    l.changes.push_back(Recolour("birdhouse", "roof", "#1E88E5"));
    {
        // The mushroom is handed to AddObject and never to Put, so it belongs to the changes and
        // not to the base scene.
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

const SceneFor kScene{9, Garden};

}  // namespace
}  // namespace levelgen
