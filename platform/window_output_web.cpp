// The browser's canvas: as many pixels as the device shows in its box, capped at the design
// size (web/canvas_pixels.js gives SDL that ratio). Its WebGL context, which SDL makes through
// emscripten's EGL, is asked to preserve its drawing buffer, and tells whether it does.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5_webgl.h>

#include "platform/design.h"
#include "platform/window_output.h"

namespace plat {

namespace {
EM_JS(void, SetCanvasPixelsAtMost, (int width, int height),
      { Module['canvasPixelsAtMost'] = {width : width, height : height}; });
EM_JS(void, PreserveDrawingBuffer, (), { EGL.contextAttributes.preserveDrawingBuffer = true; });
}  // namespace

std::uint32_t WindowPixelDensityFlags() {
    SetCanvasPixelsAtMost(kDesignWidth, kDesignHeight);
    return SDL_WINDOW_ALLOW_HIGHDPI;
}

void AskForWindowKeepingPixels() {
    PreserveDrawingBuffer();
}

std::optional<bool> CurrentContextKeepsPixels() {
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    EmscriptenWebGLContextAttributes attributes;
    if (!context ||
        emscripten_webgl_get_context_attributes(context, &attributes) != EMSCRIPTEN_RESULT_SUCCESS)
        return std::nullopt;
    return attributes.preserveDrawingBuffer != 0;
}

}  // namespace plat
