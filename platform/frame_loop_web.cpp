// The browser's frame loop: the page calls a frame once per display refresh.
#include "platform/frame_loop.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/stack.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine.h"
#include "platform/host.h"
#include "platform/widgets.h"

namespace plat {

namespace {
Host* pageHost = nullptr;  // the host the browser runs frames for

void PageFrame() {
    if (!pageHost) return;
    pageHost->RunFrame();
    if (pageHost->quitRequested()) {
        pageHost = nullptr;
        emscripten_cancel_main_loop();
    }
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (pageHost) pageHost->SetPaused(event->hidden != 0);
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
    if (plat::pageHost) plat::pageHost->Quit();
}

// For the browser tests (tools/test_web.sh): the node at `path`, when it is active, as JSON
// with its centre in design coordinates and its label's text; "" otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE const char* spotdiff_node(const char* path) {
    static std::string answer;
    answer.clear();
    const plat::Node* node = plat::Engine::Get().FindByPath(path);
    if (!node || !node->activeInHierarchy()) return "";
    const plat::Vec2 centre = node->WorldRect().Center();
    nlohmann::json found = {{"x", centre.x}, {"y", centre.y}};
    if (const auto* label = node->GetComponent<plat::Label>()) found["text"] = label->text();
    answer = found.dump();
    return answer.c_str();
}
