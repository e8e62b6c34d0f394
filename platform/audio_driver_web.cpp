// A browser has no ALSA, and a page no dlopen: its audio needs nothing first. SDL's Web Audio
// context (SDL2.audioContext) is kept open, and put to sleep while the application is paused.
#include <emscripten.h>

#include "platform/audio_driver.h"

namespace plat {

namespace {
// A context suspended by script may be resumed by script once the page has had a gesture;
// where the browser refuses (a phone that interrupted the context while the page was away),
// the next touch, click or key resumes it. emscripten's own resume at a gesture listens for
// the first one only. `touchend`: a touch is the page's gesture when it ends.
EM_JS(void, SetWebAudioAsleep, (bool asleep), {
    var sdl = Module['SDL2'];
    var context = sdl && sdl['audioContext'];
    if (!context) return;
    if (!sdl['wakeAtGesture']) {
        sdl['wakeAtGesture'] = function() {
            var now = sdl['audioContext'];
            if (now && !now['spotdiffAsleep'] && now.state != 'running' && now.state != 'closed')
                now.resume();
        };
        document.addEventListener('touchend', sdl['wakeAtGesture'], true);
        document.addEventListener('mousedown', sdl['wakeAtGesture'], true);
        document.addEventListener('keydown', sdl['wakeAtGesture'], true);
    }
    asleep = Boolean(asleep);
    if (Boolean(context['spotdiffAsleep']) == asleep) return;
    context['spotdiffAsleep'] = asleep;
    // A refused resume stays pending or fails; either way the next gesture is the cure.
    var asked = asleep ? context.suspend() : context.resume();
    asked.catch(function(){});
});
}  // namespace

void QuietAudioDriver() {}

bool AudioDeviceMayCloseWhenQuiet() {
    return false;
}

void SetAudioDeviceAsleep(bool asleep) {
    SetWebAudioAsleep(asleep);
}

}  // namespace plat
