// A browser has no ALSA, and a page no dlopen: its audio needs nothing first.
#include "platform/audio_driver.h"

namespace plat {

void QuietAudioDriver() {}

bool AudioDeviceMayCloseWhenQuiet() {
    return false;
}

}  // namespace plat
