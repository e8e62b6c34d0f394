#pragma once
// Shared small services: delayed calls, tween effects on nodes and graphics,
// constants; the MD5 texts and field copies come from some_utils_copy.h.
// Main thread only.
#include <functional>
#include <string_view>

#include "framework/some_utils_copy.h"
#include "platform/math.h"

namespace plat {
class Graphic;
class Node;
class Object;
}  // namespace plat

namespace SomeUtils {

// A stored call with no arguments and no result; may be unset.
using SomeCallBack = std::function<void()>;

inline constexpr plat::Vec3 OUT_VECT{-2000, 0, 0};
inline constexpr int TOTAL_SEC_ONE_DAY = 86400;
inline constexpr float TOTAL_SEC_ONE_DAY_F = 86400.0f;
inline constexpr float ONE_FRAME_TIME = 1.0f / 60;
inline constexpr std::string_view WHITE_COL = "#D5D5D5";
inline constexpr std::string_view DARK_COL = "#232323";

// Runs `call` once, 0.06 s of game time later, from the tween update (never
// inside this call). Cannot be cancelled. An error thrown by `call` is logged.
void WaitOneFrame(SomeCallBack call);
// The same, run only while `owner` lives, so `call` may capture the owner's `this`.
void WaitOneFrame(const plat::Object& owner, SomeCallBack call);
// The same after `time` seconds, of real time when ingoreTimeScale is true.
void WaitTimeCall(float time, std::function<void()> call, bool ingoreTimeScale);

// Scales the node to 1.2 and back to 1, 0.1 s each way; on game time unless
// realTime (the panels' button press runs on real time).
void BtnClkEff(plat::Node& tf, bool realTime = false);
// Fades the graphic in while it rises 50, waits 1 s, fades it out while it rises 50 more.
void FlyTo(plat::Graphic& graphic);
// Starts opaque; after a random 0.06 to 0.2 s rises 100 in 0.5 s while fading out over 2 s.
void CutFlyTo(plat::Graphic& graphic, SomeCallBack callBack);
// Starts opaque; rises 100 while fading to alpha 0.6 over 4.5 s, then turns fully transparent.
void ShowSkill(plat::Graphic& graphic, SomeCallBack callBack);

}  // namespace SomeUtils
