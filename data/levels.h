#pragma once
// How many levels there are and how many of them are free. The level panel and the
// chooser, the save record's clamp, the level generator and its checker count from here,
// so a new level is one more scene for the generator and one more here.

namespace levels {

constexpr int MAX_LVL_NUM = 10;  // LvlPre/Lvl-1 .. LvlPre/Lvl-10
constexpr int FREE_LVL_NUM = 3;  // levels up to this one never ask for a video

}  // namespace levels
