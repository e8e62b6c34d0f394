// A desktop's window: its renderer's names tell what its output keeps.
#include "platform/window_output.h"

namespace plat {

std::uint32_t WindowPixelDensityFlags() {
    return 0;
}

void AskForWindowKeepingPixels() {}

std::optional<bool> CurrentContextKeepsPixels() {
    return std::nullopt;
}

}  // namespace plat
