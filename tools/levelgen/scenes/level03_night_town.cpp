// Level 3: night town.
#include <string>

#include "puzzle/props.h"
#include "tools/levelgen/scene.h"

namespace levelgen {
namespace {

// Every building stands on the same base line, y = 560, so h only moves the top. The low 16 bits
// of litPattern decide, window by window, which are lit; the two tagged parts let a change
// recolour the front or the windows alone.
Object Building(const std::string& name, float x, float w, float h, const std::string& colour,
                unsigned litPattern) {
    const float base = 560;
    Object o = Make(name, {x + w / 2, base});
    o.Rect(x, base - h, w, h, colour).Part("front");
    // The roof slab overhangs the walls by 6 pixels on each side and overlaps their top by 2,
    // which closes the joint.
    o.Rect(x - 6, base - h - 12, w + 12, 14, "#2C2F45");
    int i = 0;
    for (float wy = base - h + 30; wy + 40 < base - 20; wy += 62) {
        for (float wx = x + 22; wx + 30 <= x + w - 16; wx += 48) {
            // Windows are counted along each row from the top, and the pattern repeats after 16.
            // The first building has three rows of two; the low bits of 0xB5AD, read from bit 0,
            // are 1, 0, 1, 1, 0, 1, so its second and fifth windows stay dark.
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
        // The fixed seed and the order of the draws determine the sky. x and y are separate
        // declarators, so x is drawn first, and the call below holds a single draw, the star's
        // outer radius. Adding or moving a draw shifts all the stars after it.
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
        // The body's lowest point moves from 290 to 270, level with the slab of "b4", whose top is
        // at 560 - 280 - 12 = 268.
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
        // The glow goes first, so that the pole and the bulb stay sharp in front of it.
        lamp.Circle(130, 395, 40, "#FFE9A0").Fade(0.35f);
        lamp.Rect(124, 400, 12, 180, "#1F1F2A");
        lamp.Circle(130, 395, 18, "#FFE066");
        lamp.Rect(112, 372, 36, 10, "#1F1F2A", 3);
        l.Put(lamp);
    }

    l.changes.push_back(Resize("moon", 1.5f));
    // This is the colour Building uses for a dark window. All the windows of "b2" are lit through
    // 0xFFFF, so the whole building goes dark; changing either value would weaken the difference.
    l.changes.push_back(Recolour("b2", "window", "#2C3A55"));
    l.changes.push_back(RemoveObject("cat"));
    {
        // The car is not put into the level itself; it exists only as an added object.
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

const SceneFor kScene{3, NightTown};

}  // namespace
}  // namespace levelgen
