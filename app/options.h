#pragma once
// The command line of spotdiff.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/date_time.h"

namespace app {

struct Options {
    bool headless = false;
    std::string resDir;  // empty: found by FindResDir
    std::string saveDir;
    std::optional<std::string> timeServerHost;
    std::uint16_t timeServerPort = 123;
    bool offline = false;
    std::optional<DateTime> offlineTime;  // the loopback server's clock, as UTC+8 wall clock
    std::optional<DateTime> printDaily;   // print that day's puzzle and stop
    std::string script;
    std::string screenshot;
    std::string stats;  // empty: none written
    std::string scene = "Scenes/Main";
    std::string ads = "fill";           // one of kAdModeNames (app/ad_modes.h)
    std::optional<std::uint64_t> seed;  // the game's random draws; none: different every run
    bool help = false;
};

// A wrong option; the message says which.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The arguments after the program name. Throws UsageError.
Options ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

// The res/ folder: the option's value, else $SPOTDIFF_RES, else ./res, else the
// source tree's res/. Throws UsageError when the chosen folder does not exist.
std::string FindResDir(const std::string& option);

}  // namespace app
