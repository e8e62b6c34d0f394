/*
 * Starts from a default AdMode and changes only the fields that the given name calls for.
 */
#include "app/ad_modes.h"

namespace app {

std::optional<AdMode> AdModeNamed(std::string_view name) {
    AdMode mode;
    adsdk::Behaviour& b = mode.behaviour;
    // Accepted with the defaults untouched; without this empty branch the name would fall to the
    // else and be refused.
    if (name == "fill") {
    } else if (name == "nofill") {
        b.loadResult = adsdk::LoadResult::NoFill;
    } else if (name == "loaderror") {
        b.loadResult = adsdk::LoadResult::Error;
    } else if (name == "showfail") {
        b.showFails = true;
    } else if (name == "noreward") {
        b.rewardVerified = false;
    } else if (name == "twice") {
        b.rewardCallbacks = adsdk::RewardCallbacks::Both;
    } else if (name == "skip") {
        b.skip = true;
        mode.videoScreen = false;
    } else {
        return std::nullopt;
    }
    return mode;
}

}  // namespace app
