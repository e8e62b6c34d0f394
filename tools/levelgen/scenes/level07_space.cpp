// Level 7: space.
#include "puzzle/props.h"
#include "tools/levelgen/scene.h"

namespace levelgen {
namespace {

// Features that a change removes, such as the planet's ring and one of the moon's craters, are
// objects of their own, since RemoveObject works on a whole named object.
Level Space() {
    Level l{"space", {}, {}};
    l.Put(Backdrop("space", 0, 700, "#0B0C2A", "#2A2B66"));
    {
        Object stars = Make("stars", {500, 350});
        Steady random(11);
        for (int i = 0; i < 70; ++i) {
            // One draw per statement, radius first: as arguments of one call their order would
            // be the compiler's choice, and the stored pictures were drawn in this order.
            const float r = random.Next(1.5f, 3.2f);
            const float y = random.Next(5, 695);
            const float x = random.Next(5, 995);
            // Every third star is yellowish, 24 of the 70. The colour comes from the index and
            // uses no draw, so changing it leaves positions and sizes alone.
            stars.Circle(x, y, r, i % 3 ? "#FFFFFF" : "#FFF3B0");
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
        // Put after the planet, so the ring crosses in front of it. It shares the planet's centre
        // point, and both need to move together.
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
        // The two tail shapes go first, so that the head covers their wide ends.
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
        // Has the same colour as the craters drawn into the moon, so it looks like one of them.
        // Its centre is about 57 pixels from the moon's; with its radius of 22 it stays inside the
        // moon's 100.
        Object crater = Make("crater", {875, 515});
        crater.Circle(875, 515, 22, "#8A8F96");
        l.Put(crater);
    }
    {
        Object rocket = Make("rocket", {520, 420});
        // Flame and fins come before the hull, which hides their inner edges: the flame starts at
        // 520 and the hull reaches 525. The nose cone follows the hull and covers its rounded top.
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
        // The dome is a full ellipse; the saucer drawn over it hides the lower part.
        ufo.Ellipse(160, 540, 42, 36, "#A3E4D7").Fade(0.85f);
        ufo.Ellipse(160, 565, 95, 26, "#95A5A6");
        ufo.Ellipse(160, 560, 95, 16, "#BDC3C7");
        for (float x : {105.0f, 140.0f, 180.0f, 215.0f}) ufo.Circle(x, 570, 6, "#F4D03F");
        l.Put(ufo);
    }

    l.changes.push_back(RemoveObject("ring"));
    l.changes.push_back(Recolour("rocket", "window", "#F4D03F"));
    // The saucer's width grows from 190 to 266 pixels.
    l.changes.push_back(Resize("ufo", 1.4f));
    {
        // Appears only as an added object, so its place must stay free in the base picture.
        Object green = Make("greenPlanet", {400, 640});
        green.Circle(400, 640, 30, "#58D68D");
        green.Circle(392, 632, 8, "#28B463");
        l.changes.push_back(AddObject(green));
    }
    l.changes.push_back(RemoveObject("crater"));
    l.changes.push_back(Resize("comet", 0.55f));
    return l;
}

const SceneFor kScene{7, Space};

}  // namespace
}  // namespace levelgen
