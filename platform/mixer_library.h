#pragma once
// The SDL_mixer functions the audio calls, one file per platform: on a desktop
// (mixer_library.cpp) the library is opened when the first Audio is made, so that the
// start-up does not load it, and the dozen codec libraries it brings, before the first
// frame; in a browser (mixer_library_web.cpp) it is linked in.
#include <SDL_mixer.h>

#include <string>

namespace plat {

#define SPOT_MIXER_FUNCTIONS(X) \
    X(Mix_OpenAudio)            \
    X(Mix_QuerySpec)            \
    X(Mix_CloseAudio)           \
    X(Mix_AllocateChannels)     \
    X(Mix_ChannelFinished)      \
    X(Mix_LoadWAV_RW)           \
    X(Mix_LoadMUS_RW)           \
    X(Mix_FreeChunk)            \
    X(Mix_FreeMusic)            \
    X(Mix_PlayChannel)          \
    X(Mix_PlayMusic)            \
    X(Mix_HaltChannel)          \
    X(Mix_HaltMusic)            \
    X(Mix_GroupOldest)          \
    X(Mix_Pause)                \
    X(Mix_Resume)               \
    X(Mix_Paused)               \
    X(Mix_PauseMusic)           \
    X(Mix_ResumeMusic)          \
    X(Mix_PausedMusic)          \
    X(Mix_Playing)              \
    X(Mix_PlayingMusic)         \
    X(Mix_GetMusicPosition)     \
    X(Mix_SetMusicPosition)     \
    X(Mix_VolumeMusic)

struct MixerLibrary {
#define SPOT_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    SPOT_MIXER_FUNCTIONS(SPOT_MIXER_POINTER)
#undef SPOT_MIXER_POINTER
};

// The library, opened by the first call and kept for the process; null when it cannot be
// had, with why in `error` (each call tries again).
const MixerLibrary* OpenMixerLibrary(std::string& error);
// Whether the library is in the process yet (always, where it is linked in).
bool MixerLibraryLoaded();

}  // namespace plat
