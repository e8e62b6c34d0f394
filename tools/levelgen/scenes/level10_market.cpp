// Level 10: fruit market.
#include <string>
#include <tuple>

#include "puzzle/props.h"
#include "tools/levelgen/scene.h"

namespace levelgen {
namespace {

// Builds the stall from back to front: wall, lanterns, awning, counter, crates, then the fruit and
// signs. Seven changes follow, which refer to objects by name, and many of those names are
// numbered by loops, so changing a loop's count or order can make a change point at another
// object.
Level Market() {
    Level l{"fruit market", {}, {}};
    l.Put(Backdrop("wall", 0, 700, "#F8E9C8", "#E8CF9E"));
    // The first entry fixes the tuple type, with x as a float, and the braced entry after it takes
    // the same type.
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
        // Ten stripes of 100 fill the width of 1000. Even indexes are red and odd ones cream, so
        // stripe3, at index 2, is a red one covering x 200 to 300.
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
        // Each banana bends outwards as it goes down. For dx -22 the points are x 493.4, 478 and
        // 460.4. All three carry the same part name, the one used by the recolour change.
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
        // The board spans y 432 to 448 and so covers the counter's upper edge at 440.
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
    // Stacks five fruits with four above them. The number n runs on over both rows, so the upper
    // row holds 6 to 9.
    auto pile = [&l](const std::string& kind, float x0, const std::string& colour,
                     const std::string& shine) {
        int n = 0;
        for (int row = 0; row < 2; ++row) {
            for (int i = 0; i < 5 - row; ++i) {
                // Fruits of radius 26 touch at a step of 52, and the upper row shifts by half a
                // step to sit over the gaps. For orange7, row 1 and i 1 give x 382 + 28 + 26 + 52
                // = 488 and y 354.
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
        // Three, two and one grapes, at y 370, 392 and 414. They form one object, so the resize
        // change names the whole bunch.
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
    // 170 and 830 are the centres of the first and third crates, whose left edges are 40 and 700
    // and whose width is 260.
    for (auto [name, x] : {std::pair{"sign1", 170.f}, {"sign2", 830.f}}) {
        Object sign = Make(name, {x, 560});
        sign.Rect(x - 50, 545, 100, 60, "#2E3B32", 6).Stroke("#F5F5F5", 4);
        sign.Line({{x - 30, 565}, {x + 10, 565}}, "#F5F5F5", 4);
        sign.Line({{x - 30, 585}, {x + 30, 585}}, "#F5F5F5", 4);
        l.Put(sign);
    }

    l.changes.push_back(Recolour("apple3", "skin", "#FDD835"));
    l.changes.push_back(RemoveObject("orange7"));
    l.changes.push_back(Recolour("stripe3", "", "#F39C12"));
    l.changes.push_back(Resize("lantern2", 0.6f));
    l.changes.push_back(Resize("grapes", 1.4f));
    l.changes.push_back(RemoveObject("sign1"));
    l.changes.push_back(Recolour("bananas", "banana", "#6D4C41"));
    return l;
}

const SceneFor kScene{10, Market};

}  // namespace
}  // namespace levelgen
