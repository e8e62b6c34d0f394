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
    int x0, x1, y0, y1;
};

// Lays props out one by one where they fit inside the picture and clear of the others.
class Layout {
  public:
    Layout(Composition& composition, DayRandom& random) : c_(composition), random_(random) {}

    // A prop made by make(x, y) at a free place in area, as a piece with those parts.
    void Piece(const std::string& kind, Area area,
               const std::function<Object(const std::string&, float, float)>& make,
               std::vector<std::string> parts = {}) {
        if (auto o = Place(kind, area, make)) c_.pieces.push_back({std::move(*o), std::move(parts)});
    }
    // Several of them, as many as the draw gives from lo to hi.
    void Pieces(int lo, int hi, const std::string& kind, Area area,
                const std::function<Object(const std::string&, float, float)>& make,
                const std::vector<std::string>& parts = {}) {
        for (int n = random_.Between(lo, hi); n > 0; --n) Piece(kind, area, make, parts);
    }
    // A prop a difference may add, at a place kept free for it.
    void Extra(const std::string& kind, Area area,
               const std::function<Object(const std::string&, float, float)>& make) {
        if (auto o = Place(kind, area, make)) c_.extras.push_back(std::move(*o));
    }

  private:
    std::optional<Object> Place(const std::string& kind, Area area,
                                const std::function<Object(const std::string&, float, float)>& make) {
        for (int attempt = 0; attempt < 24; ++attempt) {
            const float x = static_cast<float>(random_.Between(area.x0, area.x1));
            const float y = static_cast<float>(random_.Between(area.y0, area.y1));
            Object o = make(kind + std::to_string(++made_), x, y);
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
    return static_cast<float>(random.Between(lo, hi)) / 100.0f;
}

// Nearer the bottom of the picture is nearer the player: from 0.75 at y0 to 1.15 at 700.
float Depth(float y, float y0) {
    return 0.75f + 0.4f * (y - y0) / (levelgen::kPictureH - y0);
}

const std::vector<std::string> kBrightPalette = {"#E53935", "#1E88E5", "#FDD835", "#8E24AA",
                                                 "#263238", "#FFFFFF", "#FB8C00", "#00897B"};

Composition Meadow(DayRandom& r) {
    Composition c{"meadow", {}, {}, {}, kBrightPalette};
    const float horizon = static_cast<float>(r.Between(380, 430));
    c.backdrop.push_back(levelgen::Backdrop("sky", 0, horizon + 20, "#7CC8F8", "#D8F1FF"));
    {
        Object hills = levelgen::Make("hills", {500, horizon});
        hills.Ellipse(static_cast<float>(r.Between(150, 350)), horizon + 10, 380, 90, "#A5D67A");
        hills.Ellipse(static_cast<float>(r.Between(650, 850)), horizon + 20, 360, 80, "#98CE6C");
        c.backdrop.push_back(hills);
    }
    c.backdrop.push_back(levelgen::Backdrop("grass", horizon, 700, "#8BD15E", "#4E9F3D"));
    Layout l(c, r);
    const int ground = static_cast<int>(horizon) + 40;
    const Area land{60, 940, ground, 690};
    const Area sky{80, 920, 50, 200};
    const std::vector<std::string> walls = {"#F6E3B4", "#FFD6A5", "#E8EEF5", "#F8C8C8"};
    const std::vector<std::string> roofs = {"#C0392B", "#8E44AD", "#2C3E50", "#D35400"};
    l.Pieces(1, 2, "house", {100, 900, ground, ground + 120}, [&](const std::string& n, float x, float y) {
        const float s = Depth(y, horizon);
        const std::string wall = r.Pick(walls);
        const std::string roof = r.Pick(roofs);
        return levelgen::House(n, x, y, 170 * s, 120 * s, wall, roof, "#7B4A2A");
    }, {"roof", "door", "wall"});
    l.Piece("sun", sky, [&](const std::string& n, float x, float y) {
        return levelgen::Sun(n, x, y, static_cast<float>(r.Between(42, 56)));
    });
    l.Pieces(2, 3, "tree", land, [&](const std::string& n, float x, float y) {
        return levelgen::RoundTree(n, x, y, 190 * Depth(y, horizon), "#5DBB4A", "#3F9A38");
    }, {"crown", "trunk"});
    l.Pieces(2, 3, "sheep", land, [&](const std::string& n, float x, float y) {
        return levelgen::Sheep(n, x, y - 50, 0.85f * Depth(y, horizon));
    });
    l.Pieces(2, 3, "cloud", sky, [&](const std::string& n, float x, float y) {
        return levelgen::Cloud(n, x, y, Hundredths(r, 70, 95));
    });
    l.Pieces(1, 2, "pine", land, [&](const std::string& n, float x, float y) {
        return levelgen::PineTree(n, x, y, 200 * Depth(y, horizon), "#2E7D4F", false);
    }, {"green"});
    l.Pieces(1, 2, "bush", land, [&](const std::string& n, float x, float y) {
        return levelgen::Bush(n, x, y, Depth(y, horizon), "#6CC24A", "#4C9A34");
    }, {"leaves"});
    const std::vector<std::string> petals = {"#FF7BAC", "#B57BFF", "#FF8A65", "#64B5F6"};
    l.Pieces(2, 4, "flower", land, [&](const std::string& n, float x, float y) {
        return levelgen::Flower(n, x, y, 110 * Depth(y, horizon), r.Pick(petals), "#FFE066");
    }, {"petal"});
    l.Pieces(1, 2, "bird", sky, [&](const std::string& n, float x, float y) {
        return levelgen::Bird(n, x, y, Hundredths(r, 90, 120), "#3A3A3A");
    });
    l.Extra("mushroom", land, [&](const std::string& n, float x, float y) {
        return levelgen::Mushroom(n, x, y, Depth(y, horizon), "#E53935");
    });
    l.Extra("balloon", sky, [&](const std::string& n, float x, float y) {
        return levelgen::Balloon(n, x, y, 1.0f, "#E53935");
    });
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
        for (int x = r.Between(60, 200); x < 900; x += r.Between(240, 320)) {
            const float fx = static_cast<float>(x);
            rays.Poly({{fx, 0}, {fx + 70, 0}, {fx + 190, 520}, {fx + 60, 520}}, "#FFFFFF")
                .Fade(0.12f);
        }
        c.backdrop.push_back(rays);
    }
    const float sandTop = static_cast<float>(r.Between(560, 600));
    {
        Object sand = levelgen::Make("sand", {500, 700});
        sand.Ellipse(250, sandTop + 150, 470, 150, "#F2D58A");
        sand.Ellipse(800, sandTop + 160, 430, 140, "#E9C877");
        c.backdrop.push_back(sand);
    }
    Layout l(c, r);
    const int floor0 = static_cast<int>(sandTop) + 50;
    const Area floor{60, 940, floor0, 690};
    const Area water{90, 910, 90, floor0 - 90};
    l.Pieces(2, 3, "seaweed", {40, 960, floor0, 690}, [&](const std::string& n, float x, float y) {
        return levelgen::Seaweed(n, x, y, static_cast<float>(r.Between(200, 320)), "#2E9E5B");
    }, {"frond"});
    l.Piece("chest", floor, [&](const std::string& n, float x, float y) {
        return levelgen::Chest(n, x, y, 0.9f, "#B9733F");
    }, {"lid"});
    const std::vector<std::pair<std::string, std::string>> fishColours = {
        {"#FF8C2B", "#FFC15E"}, {"#FFD93D", "#FF9F1C"}, {"#4DD6C2", "#1FA38F"},
        {"#FF6FA8", "#FFC2DA"}, {"#9B7BFF", "#D6C8FF"}};
    l.Pieces(4, 5, "fish", water, [&](const std::string& n, float x, float y) {
        const auto& [body, fin] = r.Pick(fishColours);
        const float length = static_cast<float>(r.Between(100, 200));
        const bool left = r.Chance(50);
        return levelgen::Fish(n, x, y, length, body, fin, left);
    }, {"body", "fin"});
    l.Pieces(1, 2, "rock", floor, [&](const std::string& n, float x, float y) {
        return levelgen::Rock(n, x, y, Hundredths(r, 90, 120));
    });
    l.Pieces(1, 2, "starfish", floor, [&](const std::string& n, float x, float y) {
        return levelgen::Starfish(n, x, y - 40, 48, "#FF6B6B", "#D94848");
    }, {"body"});
    l.Piece("shell", floor, [&](const std::string& n, float x, float y) {
        return levelgen::Shell(n, x, y, 1.0f, "#FFD1DC", "#E89AB0");
    }, {"shell"});
    l.Extra("jellyfish", water, [&](const std::string& n, float x, float y) {
        return levelgen::Jellyfish(n, x, y - 40, 0.9f, "#FFE4F4");
    });
    l.Extra("fish", water, [&](const std::string& n, float x, float y) {
        return levelgen::Fish(n, x, y, 120, "#FFD93D", "#FF9F1C", r.Chance(50));
    });
    l.Extra("starfish", floor, [&](const std::string& n, float x, float y) {
        return levelgen::Starfish(n, x, y - 40, 46, "#FF6B6B", "#D94848");
    });
    return c;
}

}  // namespace

const std::vector<Theme>& Themes() {
    static const std::vector<Theme> themes = {{"meadow", Meadow}, {"under the sea", Sea}};
    return themes;
}

}  // namespace puzzle
