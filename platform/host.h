#pragma once
// Runs the engine frame by frame. In a window: pointer input, the application
// pause while the window is minimised or loses focus, quit when it is closed
// (or the process gets SIGTERM), at most 60 frames a second while something moves,
// drawn only when what it shows changed, asleep while nothing needs a frame. Headless: no
// window, 60 Hz frames on the manual clock, drawn off-screen when a picture is
// asked for.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/math.h"
#include "platform/renderer.h"

union SDL_Event;

namespace plat {

class Engine;

// What the frame loop did, for measuring it.
struct FrameStats {
    long long framesRun = 0;    // engine steps
    long long framesDrawn = 0;  // drawn frames, screenshots included
    double drawSeconds = 0;     // real time spent drawing and presenting them
    // Window: frames that first slept (nothing moved), however soon the sleep ended, and the
    // longest the last sleep could have lasted (seconds: until the next timed work, or the cap).
    long long framesAfterSleep = 0;
    double lastSleepLimitSeconds = 0;
};

// The process's peak resident memory in bytes (VmHWM); 0, with a log line, where unknown.
std::uint64_t PeakMemoryBytes();

class Host {
  public:
    enum class Mode { Window, Headless };
    static constexpr double kFrameSeconds = 1.0 / 60;
    static constexpr double kLongestSleepSeconds = 1.0;
    static constexpr int kWindowWidth = kDesignWidth / 2;
    static constexpr int kWindowHeight = kDesignHeight / 2;

    // Headless needs an engine on the manual clock. Throws std::runtime_error
    // when SDL or the window cannot be had (the font: the first frame with text).
    Host(Engine& engine, Mode mode);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    Mode mode() const { return mode_; }
    Engine& engine() { return engine_; }
    Renderer& renderer() { return *renderer_; }

    // One frame. Window: events, a step by the measured real time, drawing, then
    // waiting for the display or the 60 fps cap. Headless: a 1/60 s step.
    void RunFrame();
    // Frames for that many seconds (headless: whole 60 Hz frames; window: real
    // time), or until a quit.
    void RunFor(double seconds);
    // For a loop that waits itself (the browser's): how long nothing needs a frame from
    // now, as the window would sleep; 0 while something moves. The next frame then steps
    // by one frame, not by the time slept.
    double IdleSeconds();
    // Frames until the window is closed or Quit is called.
    void RunUntilQuit();

    // A finger pressed and lifted at a point in design coordinates.
    void TapAt(Vec2 design);
    // Application pause or resume; a repeat of the current state notifies nothing.
    void SetPaused(bool paused);
    bool paused() const;
    // Sends the quit notification (once) and stops the frame loop.
    void Quit();
    bool quitRequested() const { return quit_; }

    // Draws the current frame and writes it as PNG; false, with a log line, on failure.
    bool SaveScreenshot(const std::string& path);

    const FrameStats& frameStats() const { return stats_; }

  private:
    void HandleEvent(const SDL_Event& event);
    // Window: paces the frames while something moves; otherwise sleeps until input,
    // a wake-up (platform/wake.h) or the engine's next timed work.
    void WaitForWork();
    // Window coordinates (SDL points) to design coordinates.
    Vec2 WindowToDesign(float x, float y) const;

    Engine& engine_;
    Mode mode_;
    std::uint32_t sdlSystems_ = 0;
    SdlPtr<SDL_Window> window_;
    std::unique_ptr<Renderer> renderer_;
    FrameStats stats_;
    double lastFrameStart_ = -1;
    bool slept_ = false;                                         // this frame follows a sleep
    double runUntil_ = std::numeric_limits<double>::infinity();  // RunFor's end (monotonic
                                                                 // seconds): no sleep past it
    bool redrawNeeded_ = true;               // the window lost or resized what it showed
    unsigned long long drawnRevision_ = 0;   // DrawnState::revision() at the last draw
    std::optional<CanvasEdges> bandsShown_;  // what the letterbox bands were given last
    bool hidden_ = false;
    bool quit_ = false;
    bool mouseDown_ = false;
    std::int64_t finger_ = -1;  // the one finger followed, or -1
};

}  // namespace plat
