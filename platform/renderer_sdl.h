#pragma once
// Helpers the renderer's parts share (renderer*.cpp): SDL's view of a colour and of a
// design rectangle.
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/design.h"
#include "platform/math.h"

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

}  // namespace plat
