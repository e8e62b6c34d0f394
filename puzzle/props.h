#pragma once
// Drawing helpers the scenes share: point patterns and ready-made objects.
#include <string>
#include <vector>

#include "puzzle/shapes.h"

namespace levelgen {

// A steady pseudo-random sequence so the pictures come out the same on every run.
class Steady {
  public:
    explicit Steady(unsigned seed) : state_(seed) {}
    float Next(float lo, float hi) {
        state_ = state_ * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state_ >> 8) / 16777216.0f;
    }

  private:
    unsigned state_;
};

std::vector<Pt> StarPoints(float cx, float cy, float outer, float inner, int points,
                           float turn = 0);
std::vector<Pt> ArcPoints(float cx, float cy, float rx, float ry, float fromDeg, float toDeg,
                          int steps);

// A band across the picture from y0 to y1, shaded from top to bottom.
Object Backdrop(const std::string& name, float y0, float y1, const std::string& top,
                const std::string& bottom);
Object Sun(const std::string& name, float cx, float cy, float r);
Object Cloud(const std::string& name, float cx, float cy, float s);
// Parts: "trunk", "crown".
Object RoundTree(const std::string& name, float x, float yBase, float h, const std::string& leaf,
                 const std::string& leafDark);
// Parts: "green".
Object PineTree(const std::string& name, float x, float yBase, float h, const std::string& green,
                bool snow);
// Parts: "wall", "roof", "door", "window".
Object House(const std::string& name, float x, float yBase, float w, float h,
             const std::string& wall, const std::string& roof, const std::string& door);
// Parts: "body", "fin".
Object Fish(const std::string& name, float cx, float cy, float len, const std::string& body,
            const std::string& fin, bool facingLeft);
// Parts: "petal", "centre".
Object Flower(const std::string& name, float x, float yBase, float h, const std::string& petal,
              const std::string& centre);
// Parts: "wing".
Object Butterfly(const std::string& name, float cx, float cy, float s, const std::string& wing,
                 const std::string& spot);
Object Bird(const std::string& name, float cx, float cy, float s, const std::string& colour);
Object Sheep(const std::string& name, float cx, float cy, float s);
// Parts: "leaves".
Object Bush(const std::string& name, float x, float yBase, float s, const std::string& leaf,
            const std::string& leafDark);
// Parts: "cap".
Object Mushroom(const std::string& name, float x, float yBase, float s, const std::string& cap);
Object Rock(const std::string& name, float x, float yBase, float s);
// Parts: "body".
Object Starfish(const std::string& name, float cx, float cy, float r, const std::string& body,
                const std::string& edge);
// Parts: "shell".
Object Shell(const std::string& name, float x, float yBase, float s, const std::string& colour,
             const std::string& edge);
// Parts: "frond".
Object Seaweed(const std::string& name, float x, float yBase, float h, const std::string& green);
// Parts: "bell".
Object Jellyfish(const std::string& name, float cx, float cy, float s, const std::string& bell);
// Parts: "lid".
Object Chest(const std::string& name, float x, float yBase, float s, const std::string& lid);
// Parts: "scarf", "hat".
Object Snowman(const std::string& name, float x, float yBase, float s, const std::string& scarf);
// Parts: "light".
Object Lamp(const std::string& name, float x, float yBase, float h, const std::string& light);
Object Moon(const std::string& name, float cx, float cy, float r);
// Parts: "balloon".
Object Balloon(const std::string& name, float cx, float cy, float s, const std::string& colour);
// Parts: "sled".
Object Sled(const std::string& name, float x, float yBase, float s, const std::string& colour);
// Parts: "shell".
Object Snail(const std::string& name, float x, float yBase, float s, const std::string& shell);
// Parts: "box", "ribbon".
Object Present(const std::string& name, float x, float yBase, float s, const std::string& box,
               const std::string& ribbon);
// Parts: "roof".
Object Birdhouse(const std::string& name, float x, float yBase, float h, const std::string& roof);
// Parts: "can".
Object WateringCan(const std::string& name, float x, float yBase, float s,
                   const std::string& colour);

}  // namespace levelgen
