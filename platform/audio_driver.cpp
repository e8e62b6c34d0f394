// On a machine without a sound card ALSA writes a screenful of its own errors to stderr
// before SDL gives up on it; the audio's one log line says it instead.
#include "platform/audio_driver.h"

#include <dlfcn.h>

namespace plat {
namespace {
extern "C" void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

// SDL loads the same library by this name, so the handler is the one it meets.
void QuietAudioDriver() {
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(DropAlsaMessage);
}

bool AudioDeviceMayCloseWhenQuiet() {
    return true;
}

void SetAudioDeviceAsleep(bool) {}

}  // namespace plat
