// The page links SDL_mixer in (cmake/web.cmake): its functions are at hand.
#include "platform/mixer_library.h"

namespace plat {

const MixerLibrary* OpenMixerLibrary(std::string&) {
#define SPOT_MIXER_LINKED(name) .name = &::name,
    static const MixerLibrary linked{SPOT_MIXER_FUNCTIONS(SPOT_MIXER_LINKED)};
#undef SPOT_MIXER_LINKED
    return &linked;
}

bool MixerLibraryLoaded() {
    return true;
}

}  // namespace plat
