// The browser's frame loop: the page calls a frame once per display refresh while something
// moves; while nothing does, the loop pauses until input, a wake-up or the next timed work.
#include "platform/frame_loop.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/stack.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine.h"
#include "platform/host.h"
#include "platform/renderer.h"
#include "platform/widgets.h"

namespace plat {

namespace {
Host* pageHost = nullptr;  // the host the browser runs frames for
bool idling = false;       // the main loop is paused: nothing moves

void ResumeFrames() {
    if (!idling || !pageHost) return;
    idling = false;
    emscripten_resume_main_loop();
}

// Every event that reaches SDL's queue (a touch, a key, a wake-up) ends a pause at once;
// the frame it resumes handles it.
int OnEventQueued(void*, SDL_Event*) {
    ResumeFrames();
    return 0;
}

void PageFrame() {
    if (!pageHost) return;
    pageHost->RunFrame();
    if (pageHost->quitRequested()) {
        pageHost = nullptr;
        emscripten_cancel_main_loop();
        return;
    }
    // A frame asked for at every refresh keeps the browser's whole frame pipeline busy
    // even when nothing is drawn; paused, the page costs nothing until work is due. A
    // timer left from an earlier pause resumes at worst a frame early.
    const double idle = pageHost->IdleSeconds();
    if (idle <= 0) return;
    idling = true;
    emscripten_pause_main_loop();
    emscripten_async_call([](void*) { ResumeFrames(); }, nullptr,
                          static_cast<int>(std::ceil(idle * 1000)));
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (pageHost) pageHost->SetPaused(event->hidden != 0);
    ResumeFrames();
    return EM_FALSE;
}

// The "unwind" that returns main() to the browser passes the C++ frames' exception
// guards, and each puts the stack pointer back to where it was: the stack of main()
// and of its callees would be reused by every later call into the program. Once main()
// has returned, the pointer goes back down to `stackPointer`, keeping them.
EM_JS(void, KeepStackBelow, (std::uintptr_t stackPointer), {
    var keep = function() {
        stackRestore(stackPointer);
    };
    if (!Module['postRun']) Module['postRun'] = [];
    if (typeof Module['postRun'] == 'function') Module['postRun'] = [Module['postRun']];
    Module['postRun'].push(keep);
});

// Leaving the page (closing the tab, navigating away) ends the game as a closed window does.
EM_JS(void, QuitOnPageHide, (), {
    window.addEventListener(
        'pagehide', function() { Module['_spotdiff_page_hidden'](); });
});
}  // namespace

void RunFramesUntilQuit(Host& host) {
    pageHost = &host;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    SDL_AddEventWatch(OnEventQueued, nullptr);
    QuitOnPageHide();
    KeepStackBelow(emscripten_stack_get_current());
    // 0: at the display's refresh (requestAnimationFrame), none while the page is hidden.
    emscripten_set_main_loop(PageFrame, 0, EM_TRUE);
}

bool FramesWaitForWork() {
    return false;  // the browser paces the frames and idles between them
}

}  // namespace plat

extern "C" EMSCRIPTEN_KEEPALIVE void spotdiff_page_hidden() {
    if (!plat::pageHost) return;
    plat::pageHost->Quit();
    plat::ResumeFrames();  // the next frame ends the loop
}

// For the browser tests (tools/test_web.sh): the node at `path`, when it is active, as JSON
// with its centre in design coordinates and its label's text; "" otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE const char* spotdiff_node(const char* path) {
    static std::string answer;
    answer.clear();
    if (!plat::pageHost) return "";
    const plat::Node* node = plat::pageHost->engine().FindByPath(path);
    if (!node || !node->activeInHierarchy()) return "";
    const plat::Vec2 centre = node->WorldRect().Center();
    nlohmann::json found = {{"x", centre.x}, {"y", centre.y}};
    if (const auto* label = node->GetComponent<plat::Label>()) found["text"] = label->text();
    answer = found.dump();
    return answer.c_str();
}

// For the browser tests: whether the window's frame is kept from one to the next, so that
// only what changed is drawn again (1), or every changed frame is drawn whole (0); -1 before
// the program runs.
extern "C" EMSCRIPTEN_KEEPALIVE int spotdiff_frame_kept() {
    if (!plat::pageHost) return -1;
    return plat::pageHost->renderer().keepsFrame() ? 1 : 0;
}
