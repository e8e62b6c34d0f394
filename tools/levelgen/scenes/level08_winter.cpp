// Level 8: winter.
#include "puzzle/props.h"
#include "tools/levelgen/scene.h"

namespace levelgen {
namespace {

// Builds the landscape from the sky forwards, and the order matters: the snow field covers the
// hills' lower edges, and trees, cabin and snowman stand in front of it.
Level Winter() {
    Level l{"winter", {}, {}};
    l.Put(Backdrop("sky", 0, 430, "#A9D3F0", "#EAF4FB"));
    {
        Object flakes = Make("snowflakes", {500, 150});
        Steady random(5);
        for (int i = 0; i < 26; ++i) {
            // The three declarators are evaluated from left to right, so each flake draws x, then
            // y, then its radius. Together with the fixed seed this gives the same snowfall on
            // each run; changing the order would scatter the flakes differently.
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
        // Separate from the cabin, so it can be removed while the chimney stays. The lowest puff
        // ends at 230 + 18 = 248, just above the chimney's top at 250; the higher ones are larger
        // and have a lower Fade value.
        Object smoke = Make("smoke", {790, 200});
        smoke.Circle(800, 230, 18, "#78909C").Fade(0.9f);
        smoke.Circle(815, 195, 24, "#78909C").Fade(0.8f);
        smoke.Circle(838, 152, 30, "#78909C").Fade(0.7f);
        l.Put(smoke);
    }
    {
        Object cabin = Make("cabin", {700, 460});
        // The chimney goes first so that the roof's slope, drawn later, cuts off its lower end.
        cabin.Rect(785, 250, 32, 70, "#8D5A3B");
        cabin.Rect(580, 330, 240, 130, "#8D5A3B");
        // Five joints between the logs, from y = 350 to 454, each ending 2 pixels inside the
        // walls.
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
        // The order within the snowman does the layering: arms and buttons over the two lower
        // balls, then the head, then scarf, face and hat on top of it.
        Object man = Make("snowman", {420, 650});
        man.Circle(420, 590, 72, "#FFFFFF").Stroke("#C5D5E4", 4);
        man.Circle(420, 480, 54, "#FFFFFF").Stroke("#C5D5E4", 4);
        man.Line({{372, 470}, {320, 430}}, "#6D4C41", 7);
        man.Line({{468, 470}, {520, 430}}, "#6D4C41", 7);
        for (float y : {462.0f, 492.0f, 570.0f}) man.Circle(420, y, 8, "#37474F");
        man.Circle(420, 390, 42, "#FFFFFF").Stroke("#C5D5E4", 4);
        // The scarf, from 420 to 442, hides the joint where the head ends at 432 and the middle
        // ball begins at 426. Its band and hanging end share one part, so both follow a change of
        // colour.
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
        // The seat is drawn over the struts; its lower edge at 628 covers their upper ends at 625.
        sled.Rect(115, 600, 150, 28, "#D32F2F", 8);
        l.Put(sled);
    }

    l.changes.push_back(RemoveObject("pine2"));
    l.changes.push_back(Recolour("cabin", "window", "#34495E"));
    l.changes.push_back(Recolour("snowman", "scarf", "#1E88E5"));
    l.changes.push_back(Resize("sled", 0.65f));
    {
        // The robin perches on the fence: its body reaches down to 520 + 22 = 542, and the posts
        // start at 540. Moving the fence means moving the bird too.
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

const SceneFor kScene{8, Winter};

}  // namespace
}  // namespace levelgen
