// What a window's SDL events become: the wheel zooms around the mouse, a second
// finger turns the press into a pinch and never a tap, a touch is not pressed twice
// by its mouse twin, and Escape or AC Back reach the back receiver once.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <vector>

#include "case_names.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/widgets.h"

namespace {

using plat::Vec2;

// Sits on the box as receiver of taps, zooms and back at once, so each case can check what arrived
// and also that nothing else did.
class RecorderSc : public plat::Component,
                   public plat::TapReceiver,
                   public plat::GestureReceiver,
                   public plat::BackReceiver {
    SPOT_COMPONENT(RecorderSc)
  public:
    void OnTap() override { ++taps; }
    void OnZoom(Vec2 at, float factor) override { zooms.push_back({at, factor}); }
    void OnBack() override { ++backs; }
    struct ZoomCall {
        Vec2 at;
        float factor;
    };
    int taps = 0;
    int backs = 0;
    std::vector<ZoomCall> zooms;
};

// The window is half the design size: its centre is the design's origin.
constexpr int kCentreX = plat::Host::kWindowWidth / 2;
constexpr int kCentreY = plat::Host::kWindowHeight / 2;

// The cast drops a fraction of a notch from y, while preciseY keeps it. A flipped wheel changes
// the direction field alone: the notches stay positive, so the reader of the event has to turn the
// sign round.
SDL_Event Wheel(int x, int y, float notches, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = 0;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.preciseY = notches;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    return e;
}
// Both fingers share touchId 1, so they count as fingers of one device and only fingerId tells
// them apart.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;  // fractions of the window
    e.tfinger.y = y;
    return e;
}
// `which` decides the meaning: SDL_TOUCH_MOUSEID marks a mouse event that SDL derives from a
// touch, 0 stands for a real mouse here.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// One row of the table: all events are queued together and handled in a single frame, and the
// counts are exact, so a 0 asserts that nothing of that kind came.
struct EventCase {
    const char* name;
    std::vector<SDL_Event> events;
    int taps;
    int backs;
    std::vector<float> zoomFactors;  // each at about the box's centre
};
using testsupport::PrintTo;

// The engine is declared before the host that refers to it, so it is built first and destroyed
// last.
class WindowEvents : public ::testing::TestWithParam<EventCase> {
  protected:
    WindowEvents() {
        plat::Node& box = engine_.sceneRoot().AddChild("Box");
        // At half scale the box covers 200 by 200 window pixels around the centre, which leaves
        // the pixel (5, 5) of the outside case well clear of it.
        box.SetSize({400, 400});
        box.AddComponent<plat::Image>();
        recorder_ = &box.AddComponent<RecorderSc>();
    }
    plat::Engine engine_{SPOTDIFF_SOURCE_DIR "/res"};
    plat::Host host_{engine_, plat::Host::Mode::Window};
    RecorderSc* recorder_ = nullptr;
};

TEST_P(WindowEvents, BecomeInput) {
    // The first frame and the pump let the window's own events reach the queue, so that the flush
    // can drop them. Left there, they would be handled along with the case's events.
    host_.RunFrame();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // the window's own opening events
    // The loop copies each event because SDL_PushEvent wants a non-const pointer. It returns 1
    // when queued, 0 when filtered out and a negative number on error, hence the comparison with
    // 1.
    for (SDL_Event e : GetParam().events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    host_.RunFrame();
    EXPECT_EQ(recorder_->taps, GetParam().taps);
    EXPECT_EQ(recorder_->backs, GetParam().backs);
    // Must stop the test on a mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(recorder_->zooms.size(), GetParam().zoomFactors.size());
    for (std::size_t i = 0; i < recorder_->zooms.size(); ++i) {
        EXPECT_NEAR(recorder_->zooms[i].factor, GetParam().zoomFactors[i], 1e-3f);
        // The bound is loose because a pinch need not be centred: fingers at 0.45 and 0.65 have
        // their middle at 0.55, a twentieth of the window's width off.
        EXPECT_LT(std::abs(recorder_->zooms[i].at.x), 60.0f);
        EXPECT_LT(std::abs(recorder_->zooms[i].at.y), 60.0f);
    }
}

// Each notch multiplies by 1.1, so two give 1.21, and a flipped wheel gives the inverse, about
// 0.826.
const float kTwoNotches = 1.1f * 1.1f;

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowEvents,
    ::testing::Values(
        EventCase{
            "WheelZoomsInAroundTheMouse", {Wheel(kCentreX, kCentreY, 2)}, 0, 0, {kTwoNotches}},
        EventCase{
            "FlippedWheelZoomsOut", {Wheel(kCentreX, kCentreY, 2, true)}, 0, 0, {1 / kTwoNotches}},
        EventCase{"WheelOutsideTheReceiverZoomsNothing", {Wheel(5, 5, 2)}, 0, 0, {}},
        // Two fingers 0.1 of the window apart, then 0.2: the span doubles.
        EventCase{"SecondFingerPinchesAndTapsNothing",
                  {Finger(SDL_FINGERDOWN, 1, 0.45f, 0.5f), Finger(SDL_FINGERDOWN, 2, 0.55f, 0.5f),
                   Finger(SDL_FINGERMOTION, 2, 0.65f, 0.5f), Finger(SDL_FINGERUP, 2, 0.65f, 0.5f),
                   Finger(SDL_FINGERUP, 1, 0.45f, 0.5f)},
                  0,
                  0,
                  {2}},
        EventCase{"TouchWithItsMouseTwinTapsOnce",
                  {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f),
                   Mouse(SDL_MOUSEBUTTONDOWN, kCentreX, kCentreY, SDL_TOUCH_MOUSEID),
                   Finger(SDL_FINGERUP, 1, 0.5f, 0.5f),
                   Mouse(SDL_MOUSEBUTTONUP, kCentreX, kCentreY, SDL_TOUCH_MOUSEID)},
                  1,
                  0,
                  {}},
        EventCase{"MouseClickTaps",
                  {Mouse(SDL_MOUSEBUTTONDOWN, kCentreX, kCentreY, 0),
                   Mouse(SDL_MOUSEBUTTONUP, kCentreX, kCentreY, 0)},
                  1,
                  0,
                  {}},
        EventCase{"EscapeAndAcBackGoBackAndARepeatDoesNot",
                  {Key(SDLK_ESCAPE), Key(SDLK_ESCAPE, true), Key(SDLK_AC_BACK)},
                  0,
                  2,
                  {}}),
    testsupport::CaseName());

}  // namespace
