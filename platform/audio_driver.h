#pragma once
// What differs in the sound driver, one file per platform: on a desktop (audio_driver.cpp)
// ALSA's own error messages silenced before SDL opens it; nothing in a browser
// (audio_driver_web.cpp), which has no ALSA, and there a device kept open.

namespace plat {

// Called once before each start of SDL's audio.
void QuietAudioDriver();

// Whether the device may be closed while nothing sounds and opened again by the next sound.
// A desktop's may; a browser's may not: on a phone, a Web Audio context made again outside a
// touch starts suspended, and the sound that reopened it would not be heard.
bool AudioDeviceMayCloseWhenQuiet();

}  // namespace plat
