#pragma once
// QA scripts: one command a line, run against a host between its frames.
//   tap PATH            tap the centre of the node at PATH (it must be active)
//   tapxy X Y           tap a point in design coordinates
//   drag X1 Y1 X2 Y2    press at one point, move to the other in steps, release
//   zoom X Y FACTOR     zoom by FACTOR around a point, as the mouse wheel does
//   key NAME            press and release a key by its SDL name (the rest of the
//                       line): "key Escape", "key AC Back"; a frame follows
//   wait SECONDS        run frames for that long (60 Hz frames when headless), an hour at most
//   pause / resume      the application pause and resume notifications
//   shot FILE           save the current frame as PNG
//   quit                the quit notification, and the run ends
//   expect PATH TEXT    the text label at PATH reads exactly TEXT (the rest of the line)
//   expect-active PATH / expect-inactive PATH
// A PATH names nodes from the scene root, "Canvas/UINormal/StartPanel/StartBtn";
// "Cell[2]" is the third sibling named "Cell". A PATH or FILE with blanks is
// written in double quotes. A line whose first word starts with '#' is a
// comment, so is the rest of a line after a word starting with '#' (but
// never inside expect's TEXT).
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace plat {
class Host;
}

namespace app {

// A longer wait is a typo, not a test: "wait 1e9" would never end.
inline constexpr double kLongestWaitSeconds = 3600;

struct ScriptCommand {
    enum class Kind {
        Tap,
        TapXY,
        Drag,
        Zoom,
        Key,
        Wait,
        Pause,
        Resume,
        Shot,
        Quit,
        Expect,
        ExpectActive,
        ExpectInactive
    };
    Kind kind = Kind::Quit;
    int line = 0;        // 1 for the first line
    std::string source;  // the line as written
    std::string path;    // the node (tap, expect*) or the file (shot)
    std::string text;    // expect; the key's name
    plat::Vec2 point;    // tapxy, zoom; where a drag starts
    plat::Vec2 to;       // where a drag ends
    double factor = 1;   // zoom
    double seconds = 0;  // wait
};

struct Script {
    std::string name;  // for messages, usually the file name
    std::vector<ScriptCommand> commands;
};

// A script that cannot be read or has a malformed line; the message names the line.
class ScriptError : public std::runtime_error {
  public:
    ScriptError(const std::string& message, int line) : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }  // 0 when the file itself is the problem

  private:
    int line_;
};

// Throws ScriptError at the first malformed line.
Script ParseScript(std::string_view text, const std::string& name);
Script LoadScript(const std::string& file);

struct ScriptOutcome {
    int exitStatus = 0;   // 0: ran to its end or quit; 1: a tap, check or shot failed
    std::string failure;  // names the line and what was found
    bool quit = false;    // a quit command, or the window closed, ended it
};

// Runs the commands in order and stops at the first failure or quit.
ScriptOutcome RunScript(const Script& script, plat::Host& host);

}  // namespace app
