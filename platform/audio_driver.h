#pragma once
// What the sound driver needs before SDL opens it, one file per platform: on a desktop
// (audio_driver.cpp) ALSA's own error messages silenced; nothing in a browser
// (audio_driver_web.cpp), which has no ALSA.

namespace plat {

// Called once before each start of SDL's audio.
void QuietAudioDriver();

}  // namespace plat
