#pragma once
// The --ads option: how the ad SDK stand-in treats every load and show, so
// each outcome of a rewarded video can be seen by hand or by a script.
#include <optional>
#include <string>
#include <string_view>

#include "adsdk/ad_sdk.h"

namespace app {

// fill|nofill|loaderror|showfail|noreward|twice|skip
inline constexpr const char* kAdModeNames = "fill|nofill|loaderror|showfail|noreward|twice|skip";

struct AdMode {
    adsdk::Behaviour behaviour;
    // Shown videos go on the video screen; without it the SDK plays them out
    // by itself (skip: the video ends skipped, with no screen to close).
    bool videoScreen = true;
};

// Nothing for an unknown name.
std::optional<AdMode> AdModeNamed(std::string_view name);

}  // namespace app
