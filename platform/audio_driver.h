#pragma once
// What differs in the sound driver, one file per platform: on a desktop (audio_driver.cpp)
// ALSA's own error messages silenced before SDL opens it; nothing in a browser
// (audio_driver_web.cpp), which has no ALSA, and there a device kept open, asleep while the
// application is paused.

namespace plat {

// Called once before each start of SDL's audio.
void QuietAudioDriver();

// Whether the device may be closed while nothing sounds and opened again by the next sound.
// A desktop's may; a browser's may not: on a phone, a Web Audio context made again outside a
// touch starts suspended, and the sound that reopened it would not be heard.
bool AudioDeviceMayCloseWhenQuiet();

// The application's pause, for the open device, after the mixer has held what plays. A
// desktop's needs nothing more (it closes once quiet). A browser's Web Audio context renders
// every period while it runs, silence too, calling into the program each time: it is
// suspended, and resumed at the resume, or at the next touch where the browser refuses.
void SetAudioDeviceAsleep(bool asleep);

}  // namespace plat
