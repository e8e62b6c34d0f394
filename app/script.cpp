/*
 * Reads a QA script and plays it against a running host. LoadScript reads the file and ParseScript
 * turns each line into a ScriptCommand through a LineReader, so a bad line anywhere throws a
 * ScriptError before the first command runs. RunScript then hands the commands in order to
 * Execute, which returns an empty string for success or a description of the problem. The first
 * problem ends the run, with the command's line number and source text in the message.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/engine.h"
#include "platform/host.h"
#include "platform/input.h"
#include "platform/widgets.h"

namespace app {
namespace {

using Kind = ScriptCommand::Kind;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Reads the words of one line.
class LineReader {
  public:
    LineReader(std::string_view line, std::string where, int lineNumber)
        : line_(line), where_(std::move(where)), lineNumber_(lineNumber) {}

    // The next word, or nothing at the end of the line or at a comment.
    std::optional<std::string> Word() {
        SkipBlanks();
        if (AtEnd()) return std::nullopt;
        // A quoted word may hold blanks and '#'. There is no escape, so it can't contain a quote
        // itself; "" gives an empty word, which is still a word and not the end of the line.
        if (line_[at_] == '"') {
            const std::size_t close = line_.find('"', at_ + 1);
            if (close == std::string_view::npos) Fail("a quote is not closed");
            std::string word(line_.substr(at_ + 1, close - at_ - 1));
            at_ = close + 1;
            if (at_ < line_.size() && !IsBlank(line_[at_]))
                Fail("text right after a closing quote");
            return word;
        }
        // Only a blank ends a plain word, so a '#' or a quote inside it stays: a#b is one word.
        const std::size_t start = at_;
        while (at_ < line_.size() && !IsBlank(line_[at_])) ++at_;
        return std::string(line_.substr(start, at_ - start));
    }
    std::string Required(const char* what) {
        auto word = Word();
        if (!word) Fail(std::string("missing ") + what);
        return *word;
    }
    // Everything after the blanks that follow, as written.
    std::string Rest() {
        // Quotes, '#' and trailing blanks are all kept, so a command that ends with Rest can't
        // carry a comment on its line.
        SkipBlanks();
        return std::string(line_.substr(at_));
    }
    void End() {
        // Word gives nothing for a trailing comment, so only real text is refused.
        if (Word()) Fail("unexpected text at the end");
    }
    double Number(const char* what) {
        const std::string word = Required(what);
        double value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        // from_chars also reads "inf" and "nan", which the isfinite test keeps out; the end test
        // refuses "1.5x".
        if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
            Fail(std::string(what) + " is not a number: '" + word + "'");
        return value;
    }
    // Never returns, which is why callers may go on to use a word or number right after their
    // check.
    [[noreturn]] void Fail(const std::string& problem) const {
        throw ScriptError(
            where_ + ":" + std::to_string(lineNumber_) + ": " + problem + ": " + std::string(line_),
            lineNumber_);
    }

  private:
    void SkipBlanks() {
        while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
    }
    // Meant to follow SkipBlanks: a '#' starts a comment only where a word would begin.
    bool AtEnd() const { return at_ >= line_.size() || line_[at_] == '#'; }

    // A view, not a copy: the script text must outlive the reader.
    std::string_view line_;
    std::string where_;
    int lineNumber_;
    std::size_t at_ = 0;
};

// Names separated by '/', each optionally followed by "[index]".
std::optional<std::string> PathProblem(std::string_view path) {
    if (path.empty()) return "empty path";
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        std::string_view segment =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (segment.empty()) return "empty name in path '" + std::string(path) + "'";
        if (const std::size_t open = segment.find('['); open != std::string_view::npos) {
            const std::string_view index = segment.substr(open + 1);
            // For "Name[2]" index is "2]": its first non-digit is at 1, the last place, so it
            // passes. "]" is too short, and "2]x]" has its first non-digit at 1 instead of 3.
            const bool digits = index.size() >= 2 && index.back() == ']' &&
                                index.find_first_not_of("0123456789") == index.size() - 1;
            if (open == 0 || !digits)
                return "bad sibling index in '" + std::string(segment) + "' (write Name[2])";
        }
        // Reached only after the last segment has been checked. A path ending in '/' goes round
        // once more with an empty segment and is refused above.
        if (slash == std::string_view::npos) return std::nullopt;
        start = slash + 1;
    }
}

// The command word has already been taken from the reader, which now stands at the arguments.
// Checks that need no scene are made here, so they fail before the game starts.
ScriptCommand ParseLine(LineReader& reader, const std::string& command) {
    ScriptCommand c;
    auto readPath = [&] {
        c.path = reader.Required("node path");
        if (auto problem = PathProblem(c.path)) reader.Fail(*problem);
    };
    if (command == "tap") {
        c.kind = Kind::Tap;
        readPath();
    } else if (command == "tapxy") {
        c.kind = Kind::TapXY;
        c.point.x = static_cast<float>(reader.Number("X"));
        c.point.y = static_cast<float>(reader.Number("Y"));
    } else if (command == "drag") {
        c.kind = Kind::Drag;
        // Values in braces are evaluated left to right, so X is read before Y; as arguments of an
        // ordinary function call their order would not be fixed.
        c.point = {static_cast<float>(reader.Number("X1")),
                   static_cast<float>(reader.Number("Y1"))};
        c.to = {static_cast<float>(reader.Number("X2")), static_cast<float>(reader.Number("Y2"))};
    } else if (command == "zoom") {
        c.kind = Kind::Zoom;
        c.point.x = static_cast<float>(reader.Number("X"));
        c.point.y = static_cast<float>(reader.Number("Y"));
        c.factor = reader.Number("FACTOR");
        if (c.factor <= 0) reader.Fail("FACTOR must be above 0");
    } else if (command == "key") {
        c.kind = Kind::Key;
        c.text = reader.Rest();
        if (c.text.empty()) reader.Fail("missing key NAME");
        if (!plat::IsKeyName(c.text)) reader.Fail("no key is named '" + c.text + "'");
        return c;  // the name took the rest of the line
    } else if (command == "wait") {
        c.kind = Kind::Wait;
        c.seconds = reader.Number("SECONDS");
        if (c.seconds < 0) reader.Fail("SECONDS must not be negative");
        if (c.seconds > kLongestWaitSeconds) reader.Fail("SECONDS is more than an hour");
    } else if (command == "pause") {
        c.kind = Kind::Pause;
    } else if (command == "resume") {
        c.kind = Kind::Resume;
    } else if (command == "shot") {
        c.kind = Kind::Shot;
        // A file name, so it isn't held to the node path rules; one with blanks needs quotes.
        c.path = reader.Required("FILE");
    } else if (command == "quit") {
        c.kind = Kind::Quit;
    } else if (command == "expect") {
        c.kind = Kind::Expect;
        readPath();
        c.text = reader.Rest();
        if (c.text.empty()) reader.Fail("missing TEXT after the path");
        return c;  // the text took the rest of the line
    } else if (command == "expect-active" || command == "expect-inactive") {
        c.kind = command == "expect-active" ? Kind::ExpectActive : Kind::ExpectInactive;
        readPath();
    } else {
        reader.Fail("unknown command '" + command + "'");
    }
    // Commands that read a fixed number of words must use up the line, so "tap A B" is an error
    // and B isn't silently dropped.
    reader.End();
    return c;
}

// The node at a path, or what stands in the way.
plat::Node* Resolve(const plat::Engine& engine, const std::string& path, std::string& problem) {
    // Looks up ever longer prefixes to learn where a path breaks. For "A/B/C" with no B, "A" is
    // found and "A/B" isn't, so the problem reads: no node 'B' under A.
    std::string found;  // the longest part of the path that exists
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string prefix = path.substr(0, slash);
        plat::Node* node = engine.FindByPath(prefix);
        if (!node) {
            const std::string name =
                path.substr(start, slash == std::string::npos ? slash : slash - start);
            problem = found.empty() ? "no node '" + name + "' at the top of the scene"
                                    : "no node '" + name + "' under " + found;
            return nullptr;
        }
        if (slash == std::string::npos) return node;
        found = prefix;
        start = slash + 1;
    }
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Empty when the command did its work, else what was found.
std::string Execute(const ScriptCommand& c, plat::Host& host) {
    std::string problem;
    // Gives the node only if it can be used; otherwise problem is set and the result is null, so
    // each case just skips its work. An inactive node is a problem for every command except
    // expect-inactive, which looks for exactly that.
    auto node = [&]() -> plat::Node* {
        plat::Node* n = Resolve(host.engine(), c.path, problem);
        if (n && !n->activeInHierarchy() && c.kind != Kind::ExpectInactive)
            problem = c.path + " is inactive";
        return problem.empty() ? n : nullptr;
    };
    switch (c.kind) {
        case Kind::Tap:
            if (plat::Node* n = node()) host.TapAt(n->WorldRect().Center());
            break;
        case Kind::TapXY:
            host.TapAt(c.point);
            break;
        case Kind::Drag: {
            // In steps, as a finger moves: a scroll or a pan follows each one.
            constexpr int kSteps = 8;
            plat::Input& input = host.engine().input();
            input.PointerDown(c.point);
            for (int i = 1; i <= kSteps; ++i) {
                // Runs from 1/8 to 8/8, so a drag from x 0 to 80 moves by 10 each time and reaches
                // its end before the pointer is lifted.
                const float t = static_cast<float>(i) / kSteps;
                input.PointerMove(
                    {c.point.x + (c.to.x - c.point.x) * t, c.point.y + (c.to.y - c.point.y) * t});
            }
            input.PointerUp(c.to);
            break;
        }
        case Kind::Zoom:
            host.engine().input().Zoom(c.point, static_cast<float>(c.factor));
            break;
        case Kind::Key:
            // Through the event queue and the host, as a keyboard's key comes.
            if (!plat::PostKey(c.text))
                problem = "cannot post the key " + c.text;
            else
                host.RunFrame();
            break;
        case Kind::Wait:
            host.RunFor(c.seconds);
            break;
        case Kind::Pause:
        case Kind::Resume:
            host.SetPaused(c.kind == Kind::Pause);
            break;
        case Kind::Shot:
            if (!host.SaveScreenshot(c.path)) problem = "cannot write " + c.path;
            break;
        case Kind::Quit:
            // Only asks for the end; RunScript sees the request before its next command and skips
            // the rest.
            host.Quit();
            break;
        case Kind::Expect:
            if (plat::Node* n = node()) {
                const auto* label = n->GetComponent<plat::Label>();
                if (!label)
                    problem = c.path + " has no text label";
                else if (label->text() != c.text)
                    problem = "expected " + Quoted(c.text) + ", found " + Quoted(label->text());
            }
            break;
        case Kind::ExpectActive:
            // The result isn't needed: the lookup itself sets problem when the node is missing or
            // inactive.
            node();
            break;
        case Kind::ExpectInactive:
            // A missing node fails too, through the problem set by the lookup, so a mistyped path
            // can't pass as inactive.
            if (plat::Node* n = node(); n && n->activeInHierarchy())
                problem = c.path + " is active";
            break;
    }
    return problem;
}

}  // namespace

Script ParseScript(std::string_view text, const std::string& name) {
    Script script{name, {}};
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = text.find('\n', start);
        std::string_view line =
            text.substr(start, newline == std::string_view::npos ? text.npos : newline - start);
        // Moved on before the line is parsed, because a blank line leaves the loop body early. For
        // "a\nb" start goes 0, 2, 3 and the loop ends; a final newline adds no extra line.
        start = newline == std::string_view::npos ? text.size() : newline + 1;
        ++lineNumber;
        // Lines ending in CR LF would otherwise keep the CR in their last word or in the text to
        // expect.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        LineReader reader(line, name, lineNumber);
        const auto command = reader.Word();
        if (!command) continue;  // blank or comment
        ScriptCommand c = ParseLine(reader, *command);
        c.line = lineNumber;
        // Copied, since the line is only a view of the text while the command lives on for
        // RunScript's messages.
        c.source = std::string(line);
        script.commands.push_back(std::move(c));
    }
    return script;
}

Script LoadScript(const std::string& file) {
    // A folder opens like a file and reads as empty: it would run nothing and pass.
    std::error_code error;
    // With the error argument this doesn't throw: a missing file just gives false and is reported
    // by the open below.
    if (std::filesystem::is_directory(file, error))
        throw ScriptError("cannot read the script " + file + ": it is a folder", 0);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptError("cannot read the script " + file, 0);
    std::ostringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), file);
}

ScriptOutcome RunScript(const Script& script, plat::Host& host) {
    ScriptOutcome outcome;
    for (const ScriptCommand& c : script.commands) {
        // Asked before each command, so a quit from the script or from the host ends the run
        // without counting as a failure.
        if (host.quitRequested()) break;
        if (std::string problem = Execute(c, host); !problem.empty()) {
            outcome.exitStatus = 1;
            outcome.failure =
                script.name + ":" + std::to_string(c.line) + ": " + c.source + ": " + problem;
            return outcome;
        }
    }
    outcome.quit = host.quitRequested();
    return outcome;
}

}  // namespace app
