// SDL_mixer opened by name: linked in, it and its codecs (fluidsynth, jack, pulse, ...)
// would be loaded and relocated before main, a good part of the start-up's CPU.
#include "platform/mixer_library.h"

#include <dlfcn.h>

#include <type_traits>

namespace plat {
namespace {
// The name every SDL_mixer 2 release is linked by.
constexpr const char* kMixerLibraryFile = "libSDL2_mixer-2.0.so.0";

bool Bind(void* library, const char* name, auto& function, std::string& error) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
    if (!function) error = std::string(kMixerLibraryFile) + " has no " + name;
    return function != nullptr;
}
}  // namespace

const MixerLibrary* OpenMixerLibrary(std::string& error) {
    static MixerLibrary mixer;
    static bool bound = false;
    if (bound) return &mixer;
    void* library = dlopen(kMixerLibraryFile, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        error = dlerror();
        return nullptr;
    }
    bool complete = true;
#define SPOT_MIXER_BIND(name) complete = complete && Bind(library, #name, mixer.name, error);
    SPOT_MIXER_FUNCTIONS(SPOT_MIXER_BIND)
#undef SPOT_MIXER_BIND
    if (!complete) {
        dlclose(library);
        return nullptr;
    }
    bound = true;  // and the library stays open for the process, as SDL's own do
    return &mixer;
}

bool MixerLibraryLoaded() {
    void* library = dlopen(kMixerLibraryFile, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (library) dlclose(library);  // the reference NOLOAD took
    return library != nullptr;
}

}  // namespace plat
