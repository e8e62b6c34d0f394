#pragma once
// Helpers the renderer's parts share (renderer*.cpp): SDL's view of a colour and of a
// design rectangle, whether a tween may resize a graphic, and one graphic's draw call as
// the frame issues it.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/design.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace plat {

inline SDL_Color ToSdl(Color c) {
    auto channel = [](float v) {
        return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Whole pixels, rounded as the fills of rectangle edges are.
inline SDL_Rect PixelRect(const Letterbox& box, const Rect& rect) {
    const Vec2 topLeft = box.ToOutput({rect.left, rect.bottom + rect.height});
    const Vec2 bottomRight = box.ToOutput({rect.left + rect.width, rect.bottom});
    const int x0 = static_cast<int>(std::lround(topLeft.x));
    const int y0 = static_cast<int>(std::lround(topLeft.y));
    return {x0, y0, static_cast<int>(std::lround(bottomRight.x)) - x0,
            static_cast<int>(std::lround(bottomRight.y)) - y0};
}

// Whether a tween works on the node or one above it: its scale may change every frame.
inline bool InTween(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (n->tweensWorking() > 0) return true;
    return false;
}

// One graphic's drawing, decided before anything is drawn: all that its pixels depend on
// (with what lies under it), so that two frames' calls tell what changed between them.
struct DrawCall {
    std::uint64_t graphic = 0;        // the component's handle key
    SDL_Texture* texture = nullptr;   // null: a filled rectangle
    std::uint64_t textureSerial = 0;  // what the texture holds; a new one for every texture made
    SDL_FRect dst{};
    SDL_Color color{255, 255, 255, 255};
    bool blend = false;
    bool clipped = false;  // by a mask, to `clip`
    SDL_Rect clip{};
    SDL_Rect reach{};  // every pixel it can touch, within its clip and the output
    // The texture is drawn at another size than its own: a software renderer samples a
    // stretched copy differently once a clip cuts into it.
    bool stretched = false;

    // Draws the same pixels (the texture pointer may be a new one holding the same).
    bool SameAs(const DrawCall& o) const {
        auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
            return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
        };
        return graphic == o.graphic && (texture == nullptr) == (o.texture == nullptr) &&
               textureSerial == o.textureSerial && dst.x == o.dst.x && dst.y == o.dst.y &&
               dst.w == o.dst.w && dst.h == o.dst.h && color.r == o.color.r &&
               color.g == o.color.g && color.b == o.color.b && color.a == o.color.a &&
               blend == o.blend && clipped == o.clipped && (!clipped || same(clip, o.clip)) &&
               same(reach, o.reach);
    }
};

}  // namespace plat
