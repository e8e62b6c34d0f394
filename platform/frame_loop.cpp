// The desktop's frame loop: the host's own, until it quits.
#include "platform/frame_loop.h"

#include "platform/host.h"

namespace plat {

void RunFramesUntilQuit(Host& host) {
    while (!host.quitRequested()) host.RunFrame();
}

bool FramesWaitForWork() {
    return true;
}

}  // namespace plat
