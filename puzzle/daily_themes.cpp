// The themes of the puzzle of the day. Each draw of the random sequence stands in a statement
// of its own: the order in which a call's arguments are worked out differs between compilers.
#include "puzzle/daily_themes.h"

#include <functional>
#include <optional>

#include "puzzle/props.h"

namespace puzzle {
namespace {

using levelgen::Bounds;
using levelgen::Object;
using levelgen::Pt;

// Props keep this far apart, so a change never touches a neighbour.
constexpr float kGap = 10;

// Where a prop's anchor may go, in whole pixels.
struct Area {
    // Both x limits come first, then both y limits, unlike Bounds, which goes corner by corner.
    int x0, x1, y0, y1;
};

using MakeProp = std::function<Object(const std::string& name, float x, float y)>;

// Lays props out one by one where they fit inside the picture and clear of the others.
class Layout {
  public:
    // Both are kept by reference. The make functions draw from the same DayRandom as the layout,
    // so adding, dropping or reordering a call shifts the draws after it and with them the rest of
    // the puzzle.
    Layout(Composition& composition, DayRandom& random) : c_(composition), random_(random) {}

    // A prop made by make(name, x, y) at a free place in area, as a piece with those parts.
    void Piece(const std::string& kind, Area area, const MakeProp& make,
               std::vector<std::string> parts = {}, bool removable = true) {
        // When no place is found nothing is added and nothing reported, so a theme can come out
        // with fewer props than it asks for.
        if (auto o = Place(kind, area, make)) {
            c_.pieces.push_back({std::move(*o), std::move(parts), removable});
        }
    }
    // As many of them as the draw gives from lo to hi.
    void Pieces(int lo, int hi, const std::string& kind, Area area, const MakeProp& make,
                const std::vector<std::string>& parts = {}, bool removable = true) {
        for (int n = random_.Between(lo, hi); n > 0; --n) Piece(kind, area, make, parts, removable);
    }
    // A prop a difference may add, at a place kept free for it.
    void Extra(const std::string& kind, Area area, const MakeProp& make) {
        // The place goes into taken_ as for a piece, so later props keep clear of it, though the
        // extra itself is drawn only if a difference adds it.
        if (auto o = Place(kind, area, make)) c_.extras.push_back(std::move(*o));
    }

  private:
    // Draws an anchor, builds the prop there and keeps it if its box, grown by half the gap, lies
    // inside the picture and off the boxes already taken. make runs again on each of the up to 24
    // tries and its own draws are repeated too, so a refused try also moves the random sequence
    // on. A prop that never fits is given up as nullopt.
    std::optional<Object> Place(const std::string& kind, Area area, const MakeProp& make) {
        for (int attempt = 0; attempt < 24; ++attempt) {
            const float x = static_cast<float>(random_.Between(area.x0, area.x1));
            const float y = static_cast<float>(random_.Between(area.y0, area.y1));
            // The number counts tries rather than props and is shared by all kinds: a refused
            // house1 is followed by house2, and a piece and an extra both called "flower" still
            // get different names. Changes refer to their object by name, so names must not
            // repeat.
            Object o = make(kind + std::to_string(++made_), x, y);
            // Each box grows by 5, so two boxes that just touch leave 10 between the props, and a
            // prop stays 5 from the picture's edge.
            const Bounds box = o.Box().Grown(kGap / 2);
            if (box.x0 < 0 || box.y0 < 0 || box.x1 > levelgen::kPictureW ||
                box.y1 > levelgen::kPictureH) {
                continue;
            }
            bool free = true;
            for (const Bounds& b : taken_) free = free && !b.Overlaps(box);
            if (!free) continue;
            taken_.push_back(box);
            return o;
        }
        return std::nullopt;
    }

    Composition& c_;
    DayRandom& random_;
    std::vector<Bounds> taken_;
    int made_ = 0;
};

// A fraction drawn in whole hundredths: lo/100 .. hi/100.
float Hundredths(DayRandom& random, int lo, int hi) {
    // Only the whole number is random, so 70 to 95 can give 26 values, 0.70 to 0.95.
    return static_cast<float>(random.Between(lo, hi)) / 100.0f;
}

float Whole(DayRandom& random, int lo, int hi) {
    return static_cast<float>(random.Between(lo, hi));
}

// Nearer the bottom of the picture is nearer the player: from 0.75 at y0 to 1.15 at 700.
float Depth(float y, float y0) {
    // Not clamped: a y above y0 gives less than 0.75, and y0 must stay short of the picture's
    // height. With y0 at 400, y 550 gives 0.75 + 0.4 * 150 / 300 = 0.95.
    return 0.75f + 0.4f * (y - y0) / (levelgen::kPictureH - y0);
}

// The colours a recolour may pick from, in each of the five themes. The picker passes over those
// too close to the part's present colour.
const std::vector<std::string> kBrightPalette = {"#E53935", "#1E88E5", "#FDD835", "#8E24AA",
                                                 "#263238", "#FFFFFF", "#FB8C00", "#00897B"};

// Small round flakes or stars scattered over the sky, behind everything.
struct Flecks {
    std::string name;
    int count;
    int clear;  // how far above the horizon they end
    float r0, r1;
    std::string colour;
    float alpha;
};

// Puts all flecks into one object, so they go by one name. The lowest centre lies f.clear above
// the horizon: with horizon 400 and clear 40, y runs from 10 to 360. A radius draw of 50 between 4
// and 8 gives 6.
Object Scatter(const Flecks& f, DayRandom& r, float horizon) {
    Object o = levelgen::Make(f.name, {500, 0});
    const int y1 = static_cast<int>(horizon) - f.clear;
    for (int i = 0; i < f.count; ++i) {
        const float x = Whole(r, 10, 990);
        const float y = Whole(r, 10, y1);
        const float radius = f.r0 + (f.r1 - f.r0) * Hundredths(r, 0, 100);
        o.Circle(x, y, radius, f.colour).Fade(f.alpha);
    }
    return o;
}

// Rolling hills along the horizon.
struct Hills {
    std::string back, front;
};

// Both ellipses are centred just below the horizon, so only their tops show once the ground is
// drawn over them: the back one rises 80 above the horizon, the front one 60.
Object Hilltops(const Hills& h, DayRandom& r, float horizon) {
    Object hills = levelgen::Make("hills", {500, horizon});
    const float left = Whole(r, 150, 350);
    const float right = Whole(r, 650, 850);
    hills.Ellipse(left, horizon + 10, 380, 90, h.back);
    hills.Ellipse(right, horizon + 20, 360, 80, h.front);
    return hills;
}

// A band's name and its colours from top to bottom.
struct Band {
    std::string name, top, bottom;
};

// The back of an open-air picture, top to bottom: the sky down to just past a horizon drawn
// from lo to hi, flecks over the sky, hills along the horizon, the ground below it.
struct Landscape {
    int lo, hi;  // where the horizon may be
    Band sky;
    std::optional<Flecks> flecks = {};
    std::optional<Hills> hills = {};
    Band ground;
};

// Lays the landscape out behind everything in c; its horizon.
float OpenAirBackdrop(Composition& c, DayRandom& r, const Landscape& l) {
    // Horizon, flecks and hills draw from r in that order; a landscape without flecks or hills
    // skips their draws.
    const float horizon = Whole(r, l.lo, l.hi);
    // The sky runs 20 past the horizon and the ground, added last, covers that strip, so no gap
    // can show where they meet.
    c.backdrop.push_back(levelgen::Backdrop(l.sky.name, 0, horizon + 20, l.sky.top, l.sky.bottom));
    if (l.flecks) c.backdrop.push_back(Scatter(*l.flecks, r, horizon));
    if (l.hills) c.backdrop.push_back(Hilltops(*l.hills, r, horizon));
    c.backdrop.push_back(levelgen::Backdrop(l.ground.name, horizon, levelgen::kPictureH,
                                            l.ground.top, l.ground.bottom));
    return horizon;
}

Composition Meadow(DayRandom& r) {
    Composition c{"meadow", {}, {}, {}, kBrightPalette};
    const float horizon = OpenAirBackdrop(c, r,
                                          {.lo = 380,
                                           .hi = 430,
                                           .sky = {"sky", "#4FAEF0", "#B4E0FB"},
                                           .hills = Hills{"#A5D67A", "#98CE6C"},
                                           .ground = {"grass", "#8BD15E", "#4E9F3D"}});
    Layout l(c, r);
    // Anchors on land start 40 below the horizon: at 420 when it is at 380.
    const int ground = static_cast<int>(horizon) + 40;
    const Area land{60, 940, ground, 690};
    const Area sky{80, 920, 50, 200};
    const std::vector<std::string> walls = {"#F6E3B4", "#FFD6A5", "#E8EEF5", "#F8C8C8"};
    const std::vector<std::string> roofs = {"#C0392B", "#8E44AD", "#2C3E50", "#D35400"};
    // Houses keep to the upper 120 pixels of the ground and are placed first, while the most room
    // is free, as Place gives up after 24 tries. With the horizon at 380, a house at y 420 has s =
    // 0.8 and is 136 wide.
    l.Pieces(1, 2, "house", {100, 900, ground, ground + 120},
             [&](const std::string& n, float x, float y) {
                 const float s = Depth(y, horizon);
                 const std::string wall = r.Pick(walls);
                 const std::string roof = r.Pick(roofs);
                 return levelgen::House(n, x, y, 170 * s, 120 * s, wall, roof, "#7B4A2A");
             },
             {"roof", "door", "wall"});
    // Without parts the sun can be removed but not recoloured.
    l.Piece("sun", sky, [&](const std::string& n, float x, float y) {
        return levelgen::Sun(n, x, y, Whole(r, 42, 56));
    });
    // No parts and not removable: the picker passes over these trees, as it does over the pines
    // and bushes below.
    l.Pieces(
        2, 3, "tree", land,
        [&](const std::string& n, float x, float y) {
            return levelgen::RoundTree(n, x, y, 190 * Depth(y, horizon), "#5DBB4A", "#3F9A38");
        },
        {}, false);
    l.Pieces(2, 3, "sheep", land, [&](const std::string& n, float x, float y) {
        return levelgen::Sheep(n, x, y - 50, 0.85f * Depth(y, horizon));
    });
    l.Pieces(2, 3, "cloud", sky, [&](const std::string& n, float x, float y) {
        return levelgen::Cloud(n, x, y, Hundredths(r, 70, 95));
    });
    l.Pieces(
        1, 2, "pine", land,
        [&](const std::string& n, float x, float y) {
            return levelgen::PineTree(n, x, y, 200 * Depth(y, horizon), "#2E7D4F", false);
        },
        {}, false);
    l.Pieces(
        1, 2, "bush", land,
        [&](const std::string& n, float x, float y) {
            return levelgen::Bush(n, x, y, Depth(y, horizon), "#6CC24A", "#4C9A34");
        },
        {}, false);
    const std::vector<std::string> petals = {"#FF7BAC", "#B57BFF", "#FF8A65", "#64B5F6"};
    // Flowers stay in place, but their petals may be recoloured; the new colour comes from the
    // palette, not from petals.
    l.Pieces(
        2, 4, "flower", land,
        [&](const std::string& n, float x, float y) {
            const std::string petal = r.Pick(petals);
            return levelgen::Flower(n, x, y, 120 * Depth(y, horizon), petal, "#FFE066");
        },
        {"petal"}, false);
    l.Pieces(1, 2, "bird", sky, [&](const std::string& n, float x, float y) {
        return levelgen::Bird(n, x, y, Hundredths(r, 90, 120), "#3A3A3A");
    });
    // Extras come last, so they get only the room the pieces left and may find none. Each one
    // placed gives the picker one more thing to add.
    l.Extra("mushroom", land, [&](const std::string& n, float x, float y) {
        return levelgen::Mushroom(n, x, y, Depth(y, horizon), "#E53935");
    });
    l.Extra("balloon", sky, [&](const std::string& n, float x, float y) {
        return levelgen::Balloon(n, x, y, 1.0f, "#E53935");
    });
    // This area spans the lower sky and the strip above the land props, from 150 down to the first
    // row where they stand.
    l.Extra("butterfly", {80, 920, 150, ground}, [&](const std::string& n, float x, float y) {
        return levelgen::Butterfly(n, x, y, 1.1f, "#FFA726", "#FFF3E0");
    });
    l.Extra("flower", land, [&](const std::string& n, float x, float y) {
        return levelgen::Flower(n, x, y, 120 * Depth(y, horizon), "#E53935", "#FFE066");
    });
    return c;
}

Composition Sea(DayRandom& r) {
    Composition c{"under the sea", {}, {}, {}, kBrightPalette};
    c.backdrop.push_back(levelgen::Backdrop("water", 0, 700, "#4FC0EC", "#0D5A94"));
    {
        Object rays = levelgen::Make("rays", {500, 0});
        // Three or four rays: each widens from 70 at the top to 130 at y 520 and leans right. The
        // step is drawn after each ray, the last one included, so the draw that ends the loop also
        // counts in the sequence.
        for (int x = r.Between(60, 200); x < 900; x += r.Between(240, 320)) {
            const float fx = static_cast<float>(x);
            rays.Poly({{fx, 0}, {fx + 70, 0}, {fx + 190, 520}, {fx + 60, 520}}, "#FFFFFF")
                .Fade(0.12f);
        }
        c.backdrop.push_back(rays);
    }
    const float sandTop = Whole(r, 560, 600);
    {
        Object sand = levelgen::Make("sand", {500, 700});
        // The first mound peaks at sandTop and the second 20 lower: their centres lie 150 and 160
        // below sandTop, their half heights are 150 and 140.
        sand.Ellipse(250, sandTop + 150, 470, 150, "#F2D58A");
        sand.Ellipse(800, sandTop + 160, 430, 140, "#E9C877");
        c.backdrop.push_back(sand);
    }
    Layout l(c, r);
    // For sandTop 560, props on the sand have anchors from 610 to 690 and swimmers from 80 to 530,
    // which leaves 80 between the two areas.
    const int floor0 = static_cast<int>(sandTop) + 50;
    const Area floor{60, 940, floor0, 690};
    const Area water{90, 910, 80, floor0 - 80};
    // At 200 to 320 high the seaweed reaches well up into the water, and being placed first it
    // books that room before the fish come. It can be recoloured but not removed.
    l.Pieces(
        2, 3, "seaweed", {40, 960, floor0, 690},
        [&](const std::string& n, float x, float y) {
            return levelgen::Seaweed(n, x, y, Whole(r, 200, 320), "#2E9E5B");
        },
        {"frond"}, false);
    l.Piece("chest", floor,
            [&](const std::string& n, float x, float y) {
                return levelgen::Chest(n, x, y, 0.9f, "#B9733F");
            },
            {"lid"});
    // Body and fin colours are kept as pairs, so one draw picks both and they stay matched.
    const std::vector<std::pair<std::string, std::string>> fishColours = {{"#FF8C2B", "#FFC15E"},
                                                                          {"#FFD93D", "#FF9F1C"},
                                                                          {"#4DD6C2", "#1FA38F"},
                                                                          {"#FF6FA8", "#FFC2DA"},
                                                                          {"#9B7BFF", "#D6C8FF"}};
    // The parts are tried in this order, so the fin gets its turn when the body is refused.
    l.Pieces(5, 6, "fish", water,
             [&](const std::string& n, float x, float y) {
                 const auto& [body, fin] = r.Pick(fishColours);
                 const float length = Whole(r, 100, 190);
                 const bool left = r.Chance(50);
                 return levelgen::Fish(n, x, y, length, body, fin, left);
             },
             {"body", "fin"});
    l.Pieces(1, 2, "rock", floor, [&](const std::string& n, float x, float y) {
        return levelgen::Rock(n, x, y, Hundredths(r, 90, 120));
    });
    l.Pieces(1, 2, "starfish", floor,
             [&](const std::string& n, float x, float y) {
                 return levelgen::Starfish(n, x, y - 40, 48, "#FF6B6B", "#D94848");
             },
             {"body"});
    l.Piece("shell", floor,
            [&](const std::string& n, float x, float y) {
                return levelgen::Shell(n, x, y, 1.0f, "#FFD1DC", "#E89AB0");
            },
            {"shell"});
    l.Extra("jellyfish", water, [&](const std::string& n, float x, float y) {
        return levelgen::Jellyfish(n, x, y - 40, 0.9f, "#FFE4F4");
    });
    // The direction is drawn anew on each try, so even an extra with fixed size and colours moves
    // the sequence on.
    l.Extra("fish", water, [&](const std::string& n, float x, float y) {
        const bool left = r.Chance(50);
        return levelgen::Fish(n, x, y, 120, "#FFD93D", "#FF9F1C", left);
    });
    l.Extra("starfish", floor, [&](const std::string& n, float x, float y) {
        return levelgen::Starfish(n, x, y - 40, 46, "#FF6B6B", "#D94848");
    });
    l.Extra("shell", floor, [&](const std::string& n, float x, float y) {
        return levelgen::Shell(n, x, y, 1.0f, "#FFD1DC", "#E89AB0");
    });
    return c;
}

Composition Winter(DayRandom& r) {
    Composition c{"winter", {}, {}, {}, kBrightPalette};
    // Snowflake centres end 40 above the horizon, but the hills, added after them, rise higher
    // than that and can cover the lowest ones.
    const float horizon =
        OpenAirBackdrop(c, r,
                        {.lo = 400,
                         .hi = 440,
                         .sky = {"sky", "#7DB9E8", "#DCEEFA"},
                         .flecks = Flecks{"snowflakes", 30, 40, 4, 8, "#FFFFFF", 1},
                         .hills = Hills{"#F4F8FB", "#EEF4F9"},
                         .ground = {"snow", "#FFFFFF", "#D5E4F0"}});
    Layout l(c, r);
    const int ground = static_cast<int>(horizon) + 40;
    const Area land{60, 940, ground, 690};
    const Area sky{80, 920, 60, 220};
    const std::vector<std::string> walls = {"#8D5A3B", "#A0522D", "#6D4C41"};
    // One cabin, kept to the first 100 pixels of ground. The roof is not among its parts, so a
    // recolour leaves it white; the door is tried first, then the window and the wall.
    l.Piece("cabin", {120, 880, ground, ground + 100},
            [&](const std::string& n, float x, float y) {
                const float s = Depth(y, horizon);
                const std::string wall = r.Pick(walls);
                return levelgen::House(n, x, y, 190 * s, 120 * s, wall, "#FFFFFF", "#4E342E");
            },
            {"door", "window", "wall"});
    // Unlike the meadow's pines these may be removed, which gives the picker more to work with.
    l.Pieces(3, 4, "pine", land, [&](const std::string& n, float x, float y) {
        return levelgen::PineTree(n, x, y, 210 * Depth(y, horizon), "#2E6B4F", true);
    });
    const std::vector<std::string> scarves = {"#E53935", "#1E88E5", "#43A047"};
    // A snowman cannot be removed; its scarf or, failing that, its hat may be recoloured.
    l.Pieces(
        1, 2, "snowman", land,
        [&](const std::string& n, float x, float y) {
            const std::string scarf = r.Pick(scarves);
            return levelgen::Snowman(n, x, y, 0.75f * Depth(y, horizon), scarf);
        },
        {"scarf", "hat"}, false);
    l.Piece("sled", land,
            [&](const std::string& n, float x, float y) {
                return levelgen::Sled(n, x, y, Depth(y, horizon), "#D32F2F");
            },
            {"sled"});
    const std::vector<std::pair<std::string, std::string>> gifts = {
        {"#E53935", "#FDD835"}, {"#1E88E5", "#FFFFFF"}, {"#8E24AA", "#FDD835"}};
    l.Pieces(1, 2, "present", land,
             [&](const std::string& n, float x, float y) {
                 const auto& [box, ribbon] = r.Pick(gifts);
                 return levelgen::Present(n, x, y, 0.8f * Depth(y, horizon), box, ribbon);
             },
             {"box"});
    l.Pieces(2, 3, "cloud", sky, [&](const std::string& n, float x, float y) {
        return levelgen::Cloud(n, x, y, Hundredths(r, 60, 85));
    });
    l.Pieces(1, 2, "bird", sky, [&](const std::string& n, float x, float y) {
        return levelgen::Bird(n, x, y, Hundredths(r, 100, 120), "#37474F");
    });
    // Six extras, where the other themes have four. The two pines and the two presents are
    // separate objects with names of their own, so both of a pair may be added.
    l.Extra("pine", land, [&](const std::string& n, float x, float y) {
        return levelgen::PineTree(n, x, y, 170 * Depth(y, horizon), "#3A7D5C", true);
    });
    l.Extra("present", land, [&](const std::string& n, float x, float y) {
        return levelgen::Present(n, x, y, 0.8f * Depth(y, horizon), "#E53935", "#FDD835");
    });
    l.Extra("sled", land, [&](const std::string& n, float x, float y) {
        return levelgen::Sled(n, x, y, Depth(y, horizon), "#1E88E5");
    });
    l.Extra("balloon", sky, [&](const std::string& n, float x, float y) {
        return levelgen::Balloon(n, x, y, 1.0f, "#E53935");
    });
    l.Extra("present", land, [&](const std::string& n, float x, float y) {
        return levelgen::Present(n, x, y, 0.8f * Depth(y, horizon), "#1E88E5", "#FFFFFF");
    });
    l.Extra("pine", land, [&](const std::string& n, float x, float y) {
        return levelgen::PineTree(n, x, y, 150 * Depth(y, horizon), "#2E6B4F", true);
    });
    return c;
}

Composition Garden(DayRandom& r) {
    Composition c{"garden", {}, {}, {}, kBrightPalette};
    // The backdrop is the same every time: the garden makes its first draw in the layout below.
    // The layers go from back to front, so the grass, starting at 430, hides the feet of the
    // fence, which end at 440.
    c.backdrop.push_back(levelgen::Backdrop("sky", 0, 340, "#6EC3F5", "#D4EEFC"));
    {
        Object hedge = levelgen::Make("hedge", {500, 330});
        // Fifteen circles 96 wide, set 70 apart, overlap into an unbroken hedge from edge to edge.
        for (float x = 0; x <= 1000; x += 70) hedge.Circle(x, 330, 48, "#5FAF4E");
        c.backdrop.push_back(hedge);
    }
    {
        Object fence = levelgen::Make("fence", {500, 380});
        // Each picket is 34 wide in a step of 52, which leaves a gap of 18; its tip stands 20
        // above its shoulders. The last one, at 996, runs off the right edge.
        for (float x = 8; x < 1000; x += 52) {
            fence.Poly({{x, 320}, {x + 17, 300}, {x + 34, 320}, {x + 34, 440}, {x, 440}},
                       "#F4E1C1");
        }
        fence.Rect(0, 340, 1000, 12, "#E2C9A0");
        fence.Rect(0, 400, 1000, 12, "#E2C9A0");
        c.backdrop.push_back(fence);
    }
    c.backdrop.push_back(levelgen::Backdrop("grass", 430, 700, "#7CCB5B", "#4E9F3D"));
    Layout l(c, r);
    // The garden has no horizon to measure from, so its areas are fixed and its props are sized by
    // plain draws or constants rather than by Depth.
    const Area land{60, 940, 480, 690};
    const Area air{80, 920, 60, 250};
    const std::vector<std::string> petals = {"#FF7BAC", "#B57BFF", "#FF8A65", "#64B5F6", "#FFFFFF"};
    // The anchor lies above the land area, near the top of the grass. At 300 high the birdhouse
    // reaches into the air area, where it books its room before the butterflies are placed.
    l.Piece("birdhouse", {80, 920, 440, 470},
            [&](const std::string& n, float x, float y) {
                return levelgen::Birdhouse(n, x, y, 300, "#D84315");
            },
            {"roof"});
    l.Pieces(
        4, 6, "flower", land,
        [&](const std::string& n, float x, float y) {
            const std::string petal = r.Pick(petals);
            const float h = Whole(r, 110, 150);
            return levelgen::Flower(n, x, y, h, petal, "#FFE066");
        },
        {"petal", "centre"}, false);
    const std::vector<std::pair<std::string, std::string>> wings = {
        {"#FFA726", "#FFF3E0"}, {"#42A5F5", "#E3F2FD"}, {"#EC407A", "#FCE4EC"}};
    l.Pieces(2, 3, "butterfly", air,
             [&](const std::string& n, float x, float y) {
                 const auto& [wing, spot] = r.Pick(wings);
                 return levelgen::Butterfly(n, x, y, Hundredths(r, 100, 125), wing, spot);
             },
             {"wing"});
    l.Pieces(1, 2, "mushroom", land,
             [&](const std::string& n, float x, float y) {
                 return levelgen::Mushroom(n, x, y, Hundredths(r, 100, 130), "#E53935");
             },
             {"cap"});
    l.Piece("snail", land,
            [&](const std::string& n, float x, float y) {
                return levelgen::Snail(n, x, y, 1.1f, "#A1887F");
            },
            {"shell"});
    l.Piece("can", land,
            [&](const std::string& n, float x, float y) {
                return levelgen::WateringCan(n, x, y, 1.0f, "#43A047");
            },
            {"can"});
    l.Pieces(1, 2, "cloud", {80, 920, 60, 150}, [&](const std::string& n, float x, float y) {
        return levelgen::Cloud(n, x, y, Hundredths(r, 60, 80));
    });
    l.Extra("mushroom", land, [&](const std::string& n, float x, float y) {
        return levelgen::Mushroom(n, x, y, 1.2f, "#E53935");
    });
    l.Extra("butterfly", air, [&](const std::string& n, float x, float y) {
        return levelgen::Butterfly(n, x, y, 1.1f, "#FFA726", "#FFF3E0");
    });
    l.Extra("snail", land, [&](const std::string& n, float x, float y) {
        return levelgen::Snail(n, x, y, 1.1f, "#FFB74D");
    });
    l.Extra("flower", land, [&](const std::string& n, float x, float y) {
        return levelgen::Flower(n, x, y, 130, "#E53935", "#FFE066");
    });
    return c;
}

Composition NightTown(DayRandom& r) {
    Composition c{"night town", {}, {}, {}, kBrightPalette};
    // No hills here, so the stars are the last layer before the street. With the horizon at 420,
    // star centres stay between 10 and 360.
    const float horizon = OpenAirBackdrop(c, r,
                                          {.lo = 420,
                                           .hi = 460,
                                           .sky = {"sky", "#0B1D3A", "#2E4A7D"},
                                           .flecks = Flecks{"stars", 40, 60, 2, 4, "#FFF8D6", 0.9f},
                                           .ground = {"street", "#3B4A5C", "#222C38"}});
    {
        // Lies over the street's top edge, so it has to be added after the landscape.
        Object kerb = levelgen::Make("kerb", {500, horizon});
        kerb.Rect(0, horizon, 1000, 14, "#56657A");
        c.backdrop.push_back(kerb);
    }
    Layout l(c, r);
    // With the horizon at 420, houses stand at y 440 to 450, pines at 440 to 470 and the street
    // props from 480 down.
    const int ground = static_cast<int>(horizon) + 20;
    const Area street{60, 940, ground + 40, 690};
    const Area sky{90, 910, 60, 200};
    l.Piece("moon", sky, [&](const std::string& n, float x, float y) {
        return levelgen::Moon(n, x, y, Whole(r, 40, 52));
    });
    const std::vector<std::string> walls = {"#B0826A", "#8E9DB5", "#C9A66B", "#A27BAE"};
    const std::vector<std::string> roofs = {"#5B2C2C", "#2C3E50", "#4A3C6B"};
    // The row is only 10 deep, so the width is a plain draw instead of a Depth scale; a house that
    // finds no place beside the others is left out.
    l.Pieces(2, 3, "house", {100, 900, ground, ground + 10},
             [&](const std::string& n, float x, float y) {
                 const std::string wall = r.Pick(walls);
                 const std::string roof = r.Pick(roofs);
                 const float w = Whole(r, 150, 190);
                 return levelgen::House(n, x, y, w, 130, wall, roof, "#4E342E");
             },
             {"window", "roof", "door"});
    l.Pieces(1, 2, "lamp", street,
             [&](const std::string& n, float x, float y) {
                 return levelgen::Lamp(n, x, y, 200 * Depth(y, horizon), "#FFD54F");
             },
             {"light"});
    l.Pieces(
        1, 2, "pine", {60, 940, ground, ground + 30},
        [&](const std::string& n, float x, float y) {
            return levelgen::PineTree(n, x, y, 190, "#1F4D3A", false);
        },
        {}, false);
    l.Pieces(1, 2, "balloon", sky,
             [&](const std::string& n, float x, float y) {
                 return levelgen::Balloon(n, x, y, 0.9f, "#E53935");
             },
             {"balloon"});
    l.Piece("present", street,
            [&](const std::string& n, float x, float y) {
                return levelgen::Present(n, x, y, Depth(y, horizon), "#1E88E5", "#FDD835");
            },
            {"box"});
    // No cloud stands among this theme's pieces, so an added one has no twin in the top picture.
    l.Extra("cloud", sky,
            [&](const std::string& n, float x, float y) { return levelgen::Cloud(n, x, y, 0.7f); });
    l.Extra("lamp", street, [&](const std::string& n, float x, float y) {
        return levelgen::Lamp(n, x, y, 200 * Depth(y, horizon), "#FFD54F");
    });
    l.Extra("balloon", sky, [&](const std::string& n, float x, float y) {
        return levelgen::Balloon(n, x, y, 0.9f, "#FDD835");
    });
    l.Extra("present", street, [&](const std::string& n, float x, float y) {
        return levelgen::Present(n, x, y, Depth(y, horizon), "#E53935", "#FFFFFF");
    });
    return c;
}

}  // namespace

const std::vector<Theme>& Themes() {
    // The day number modulo the list's size picks the entry, so adding, removing or moving a theme
    // shifts which day gets which. The list is built once, at the first call, and the returned
    // reference stays valid while the program runs.
    static const std::vector<Theme> themes = {{"meadow", Meadow},
                                              {"under the sea", Sea},
                                              {"winter", Winter},
                                              {"garden", Garden},
                                              {"night town", NightTown}};
    return themes;
}

}  // namespace puzzle
