#pragma once
// Toasts: a short text from the UI object pool, under the UI root, that rises
// 300 units over the given seconds and then goes back to the pool. Several may
// run at once. Main thread only: other threads post the call first.
#include <string>

// With the plain-text item "TipWordText"; the one the game uses, always for 2.2 s.
class TipWordTextSc {
  public:
    static constexpr const char* TIP_WORD_NM = "TipWordText";
    // How long every toast of the game stays up.
    static constexpr float GAME_TOAST_SECONDS = 2.2f;
    static void Show(const std::string& str, float _time);
};

// A line of its own just under a toast shown at the same moment, rising with it:
// what the toast's text leaves out. Made for the occasion, not from the pool.
class TipWordLineSc {
  public:
    static constexpr const char* NODE_NM = "TipWordLine";
    static constexpr float BELOW = 115;  // under the toast's middle
    static void Show(const std::string& str, float _time);
};

// The same with the rich-text item "TipWord".
class TipWordSc {
  public:
    static constexpr const char* TIP_WORD_NM = "TipWord";
    static void Show(const std::string& str, float _time);
};
