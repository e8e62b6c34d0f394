#include "platform/host.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <fstream>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/engine.h"
#include "platform/frame_loop.h"
#include "platform/image_file.h"
#include "platform/input.h"
#include "platform/letterbox_bands.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/wake.h"
#include "platform/window_output.h"

namespace plat {

namespace {
// The earliest timed work asked for since the last frame; main thread only.
constexpr double kNever = std::numeric_limits<double>::infinity();
double nextTimedWake = kNever;

// A thread may wake the loop while the last host shuts SDL's events down (a detached
// time query outliving a quit): SDL frees its queue's lock then, so the two never overlap.
std::mutex eventSystemMutex;
int hostsWithEvents = 0;

// At most one wake-up waits in SDL's queue. A thread waking faster than frames run would
// fill it, and SDL reports a full queue in error state it keeps per thread and never frees
// for a thread it did not start. Cleared when the main loop takes the wake-up out, before
// the frame runs the work that was posted, so a later post wakes it again.
std::atomic<bool> wakeQueued = false;

void QuitSdlSystems(Uint32 systems) {
    std::lock_guard lock(eventSystemMutex);
    SDL_QuitSubSystem(systems);
    --hostsWithEvents;
}
}  // namespace

void WakeMainLoop() {
    std::lock_guard lock(eventSystemMutex);
    if (hostsWithEvents == 0) return;       // no loop to wake
    if (wakeQueued.exchange(true)) return;  // the one waiting wakes it
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    // Only a queue full of other events refuses it, and those wake the loop anyway.
    if (SDL_PushEvent(&wake) != 1) wakeQueued = false;
}

void WakeMainLoopAt(double realtimeSeconds) {
    nextTimedWake = std::min(nextTimedWake, realtimeSeconds);
}

Host::Host(Engine& engine, Mode mode) : engine_(engine), mode_(mode) {
    if (mode == Mode::Headless && !Time::IsManualClock())
        throw std::logic_error("a headless host needs an engine on the manual clock");
    // The event system alone needs no display; it turns SIGTERM into a quit event.
    sdlSystems_ = mode == Mode::Window ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : SDL_INIT_EVENTS;
    {
        std::lock_guard lock(eventSystemMutex);
        if (SDL_InitSubSystem(sdlSystems_) == 0) {
            ++hostsWithEvents;
            wakeQueued = false;  // a queue emptied by someone else holds none
        } else {
            const std::string reason = SDL_GetError();
            sdlSystems_ = 0;
            throw std::runtime_error("host: SDL cannot start" +
                                     std::string(mode == Mode::Window ? " a display" : "") + ": " +
                                     reason + (mode == Mode::Window ? " (try --headless)" : ""));
        }
    }
    try {
        if (mode == Mode::Window) {
            window_.reset(SDL_CreateWindow(
                "spotdiff", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                kWindowHeight,
                SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | WindowPixelDensityFlags()));
            if (!window_)
                throw std::runtime_error(std::string("host: cannot open a window: ") +
                                         SDL_GetError());
            SDL_SetWindowMinimumSize(window_.get(), kWindowWidth / 4, kWindowHeight / 4);
            renderer_ = Renderer::ForWindow(engine, window_.get());
        } else {
            renderer_ = Renderer::Offscreen(engine);
        }
    } catch (...) {
        renderer_.reset();
        window_.reset();
        QuitSdlSystems(sdlSystems_);
        throw;
    }
}

Host::~Host() {
    // An error unwinding past the host must not cost the quit, and with it the quit save.
    if (!quit_ && std::uncaught_exceptions() > 0) {
        try {
            Quit();
        } catch (...) {  // the error already on its way out is the one to report
        }
    }
    renderer_.reset();
    window_.reset();
    if (sdlSystems_) QuitSdlSystems(sdlSystems_);
}

void Host::RunFrame() {
    if (mode_ == Mode::Window && FramesWaitForWork()) WaitForWork();
    const double start = Time::MonotonicSeconds();
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    if (quit_) return;
    ++stats_.framesRun;
    if (mode_ == Mode::Headless) {
        engine_.Step(kFrameSeconds);
        return;
    }
    // After a sleep nothing was moving: the frame takes the usual step, so a tween
    // started by the input that woke it does not leap by the time slept.
    const double delta = lastFrameStart_ < 0 || slept_ ? kFrameSeconds : start - lastFrameStart_;
    lastFrameStart_ = start;
    engine_.Step(delta);
    if (!hidden_ && (redrawNeeded_ || DrawnState::revision() != drawnRevision_)) {
        const double drawStart = Time::MonotonicSeconds();
        if (redrawNeeded_) renderer_->RedrawWhole();
        renderer_->Draw();
        renderer_->Present();
        // The bands beside the canvas go on with its edges: told only when they change.
        if (LetterboxBandsFollowCanvas()) {
            if (const CanvasEdges edges = renderer_->canvasEdges(); bandsShown_ != edges) {
                bandsShown_ = edges;
                ColourLetterboxBands(edges);
            }
        }
        drawnRevision_ = DrawnState::revision();
        redrawNeeded_ = false;
        ++stats_.framesDrawn;
        stats_.drawSeconds += Time::MonotonicSeconds() - drawStart;
    }
}

double Host::IdleSeconds() {
    const double now = Time::realtimeSinceStartup();
    const double due = std::min(engine_.NextWorkTime(), std::exchange(nextTimedWake, kNever));
    // A change made between frames (by the caller, not a frame) is drawn without a sleep.
    const bool undrawn = redrawNeeded_ || DrawnState::revision() != drawnRevision_;
    slept_ = !undrawn && due > now + kFrameSeconds;
    if (!slept_) return 0;
    // The cap only bounds the cost of a wake-up source that was missed.
    return std::max(
        0.0, std::min({due - now, kLongestSleepSeconds, runUntil_ - Time::MonotonicSeconds()}));
}

void Host::WaitForWork() {
    const double wait = IdleSeconds();
    if (!slept_) {
        // Something moves: frames at the display's pace (vsync), or at most 60 a second.
        if (lastFrameStart_ >= 0) {
            const double left = lastFrameStart_ + kFrameSeconds - Time::MonotonicSeconds();
            if (left > 0) SDL_Delay(static_cast<Uint32>(std::floor(left * 1000)));
        }
        return;
    }
    // Nothing moves: sleep until input, a wake-up from another thread or the next
    // timed work.
    ++stats_.framesAfterSleep;
    stats_.lastSleepLimitSeconds = wait;
    if (wait <= 0) return;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(wait * 1000)))) HandleEvent(event);
}

void Host::RunFor(double seconds) {
    if (mode_ == Mode::Headless) {
        const long long frames = std::llround(seconds / kFrameSeconds);
        for (long long i = 0; i < frames && !quit_; ++i) RunFrame();
        return;
    }
    const double end = Time::MonotonicSeconds() + seconds;
    runUntil_ = end;  // a sleep does not outlast the run
    while (!quit_ && Time::MonotonicSeconds() < end) RunFrame();
    runUntil_ = kNever;
}

void Host::RunUntilQuit() {
    RunFramesUntilQuit(*this);
}

void Host::TapAt(Vec2 design) {
    engine_.input().Tap(design);
}

bool Host::paused() const {
    return engine_.paused();
}

void Host::SetPaused(bool paused) {
    if (paused == engine_.paused()) return;
    Log::Info(paused ? "host: application paused" : "host: application resumed");
    engine_.NotifyPause(paused);
}

void Host::Quit() {
    if (quit_) return;
    quit_ = true;
    Log::Info("host: application quits");
    engine_.NotifyQuit();
}

bool Host::SaveScreenshot(const std::string& path) {
    const double start = Time::MonotonicSeconds();
    renderer_->Draw();
    ++stats_.framesDrawn;
    stats_.drawSeconds += Time::MonotonicSeconds() - start;
    const ImageRgba frame = renderer_->Capture();
    return frame.w > 0 && SavePng(frame, path);
}

std::uint64_t PeakMemoryBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("VmHWM:")) continue;
        try {
            return std::stoull(line.substr(6)) * 1024;  // given in kB
        } catch (const std::exception&) {
            break;
        }
    }
    Log::Error("host: no peak memory figure (VmHWM in /proc/self/status)");
    return 0;
}

Vec2 Host::WindowToDesign(float x, float y) const {
    int windowW = 1, windowH = 1;
    SDL_GetWindowSize(window_.get(), &windowW, &windowH);
    const Letterbox box = renderer_->letterbox();
    // The renderer's pixels can be finer than the window's points (high-DPI displays).
    int outputW = windowW, outputH = windowH;
    SDL_GetRendererOutputSize(SDL_GetRenderer(window_.get()), &outputW, &outputH);
    return box.ToDesign({x * outputW / std::max(1, windowW), y * outputH / std::max(1, windowH)});
}

void Host::HandleEvent(const SDL_Event& event) {
    Input& input = engine_.input();
    switch (event.type) {
        case SDL_USEREVENT:
            wakeQueued = false;
            break;
        case SDL_QUIT:
            Quit();
            break;
        // The kept frame's texture may be gone with them.
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            redrawNeeded_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    Quit();
                    break;
                // Shown and hidden are left out: X11 reports a hide between two shows
                // when a window first opens, which is no pause.
                // What was on screen is gone or the wrong size: draw it again.
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    redrawNeeded_ = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    hidden_ = true;
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    hidden_ = false;
                    redrawNeeded_ = true;
                    SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    SetPaused(false);
                    break;
                default:
                    break;
            }
            break;
        // Touches also arrive as mouse events marked SDL_TOUCH_MOUSEID; the finger events serve
        // them.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = true;
                input.PointerDown(WindowToDesign(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_ && event.motion.which != SDL_TOUCH_MOUSEID)
                input.PointerMove(WindowToDesign(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (mouseDown_ && event.button.button == SDL_BUTTON_LEFT &&
                event.button.which != SDL_TOUCH_MOUSEID) {
                mouseDown_ = false;
                input.PointerUp(WindowToDesign(event.button.x, event.button.y));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            int windowW = 1, windowH = 1;
            SDL_GetWindowSize(window_.get(), &windowW, &windowH);
            const Vec2 at = WindowToDesign(event.tfinger.x * windowW, event.tfinger.y * windowH);
            if (event.type == SDL_FINGERDOWN && finger_ < 0) {
                finger_ = event.tfinger.fingerId;
                input.PointerDown(at);
            } else if (event.tfinger.fingerId == finger_) {
                if (event.type == SDL_FINGERMOTION) {
                    input.PointerMove(at);
                } else if (event.type == SDL_FINGERUP) {
                    finger_ = -1;
                    input.PointerUp(at);
                }
            } else if (event.type == SDL_FINGERDOWN) {
                input.SecondPointerDown(event.tfinger.fingerId, at);
            } else if (event.type == SDL_FINGERMOTION) {
                input.SecondPointerMove(event.tfinger.fingerId, at);
            } else {
                input.SecondPointerUp(event.tfinger.fingerId);
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            // A notch zooms by a tenth, around the mouse.
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                const float notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
                                          ? -event.wheel.preciseY
                                          : event.wheel.preciseY;
                input.Zoom(WindowToDesign(static_cast<float>(event.wheel.mouseX),
                                          static_cast<float>(event.wheel.mouseY)),
                           std::pow(1.1f, notches));
            }
            break;
        case SDL_KEYDOWN:
            // The Android back key arrives as AC Back.
            if (!event.key.repeat &&
                (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
                input.Back();
            break;
        default:
            break;
    }
}

}  // namespace plat
