#pragma once
// In a window the frame loop sleeps while nothing needs a frame. Work that arrives
// from elsewhere (another thread, a timer of its own) wakes it through these.

namespace plat {

// From any thread, even while the host shuts down: run a frame as soon as possible (work
// was posted for the main thread). Without a host it does nothing.
void WakeMainLoop();
// Main thread: run a frame no later than `realtimeSeconds` (Time::realtimeSinceStartup()).
// Asked for again after every frame that still has such work waiting.
void WakeMainLoopAt(double realtimeSeconds);

}  // namespace plat
