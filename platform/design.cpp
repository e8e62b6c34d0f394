/*
 * Fits the whole design canvas, centred, into an output at one scale, and maps points both ways.
 */
#include "platform/design.h"

#include <algorithm>

namespace plat {

Letterbox Letterbox::Fit(int outputWidth, int outputHeight) {
    Letterbox box;
    // The smaller ratio fits both sides: 1920 by 1080 takes min(1.78, 0.5625), so left is 656.25
    // and top 0.
    box.scale = std::min(static_cast<float>(outputWidth) / kDesignWidth,
                         static_cast<float>(outputHeight) / kDesignHeight);
    box.left = (outputWidth - kDesignWidth * box.scale) / 2;
    box.top = (outputHeight - kDesignHeight * box.scale) / 2;
    return box;
}

Vec2 Letterbox::ToOutput(Vec2 design) const {
    return {left + (design.x + kDesignWidth / 2.0f) * scale,
            top + (kDesignHeight / 2.0f - design.y) * scale};
}

// Divides by scale, so the box must come from an output with neither side zero.
Vec2 Letterbox::ToDesign(Vec2 output) const {
    return {(output.x - left) / scale - kDesignWidth / 2.0f,
            kDesignHeight / 2.0f - (output.y - top) / scale};
}

}  // namespace plat
