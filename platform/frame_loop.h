#pragma once
// Who drives the frames, one file per platform: on a desktop (frame_loop.cpp) the host's
// own loop, a window sleeping until there is work; in a browser (frame_loop_web.cpp) the
// page, once per display refresh while there is work, its visibility pausing and resuming
// the game and leaving the page quitting it.

namespace plat {

class Host;

// Runs frames until the host quits. In a browser it does not return: main() stops here,
// its locals (the engine, the host) live on.
void RunFramesUntilQuit(Host& host);

// Whether a window's frame first waits for work (input, a wake-up, the engine's next
// work); not where something else paces the frames and idles between them.
bool FramesWaitForWork();

}  // namespace plat
