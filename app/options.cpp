/*
 * Turns the program arguments into an Options value and finds the resource folder. ParseOptions
 * walks the arguments once, and the Checked helpers and SetTimeServer test a value before it is
 * stored, so main gets either a usable result or a UsageError that names the option. FindResDir is
 * a separate step, since printing help or a daily puzzle needs no resources.
 */
#include "app/options.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "app/ad_modes.h"

namespace app {

std::string UsageText() {
    return "usage: spotdiff [options]\n"
           "  --headless              no window; draws off-screen, ends with the script\n"
           "  --res-dir DIR           resources (default: $SPOTDIFF_RES, ./res, the source res/)\n"
           "  --save-dir DIR          folder of the save files\n"
           "  --time-server HOST[:PORT]  time server (port 123 unless given)\n"
           "  --offline               answer time requests from a server on 127.0.0.1\n"
           "  --offline-time TIME     as --offline, its clock set to TIME at UTC+8\n"
           "                          (yyyy-MM-dd or \"yyyy-MM-dd HH:mm:ss\"), so that a\n"
           "                          scripted run plays the same day every time\n"
           "  --script FILE           run the commands of a script\n"
           "  --screenshot FILE       save the last frame as PNG at the end of the run\n"
           "  --stats FILE            at exit, write frames run and drawn, draw time and peak\n"
           "                          memory as JSON\n"
           "  --scene PATH            start-up scene (default Scenes/Main)\n"
           "  --ads MODE              rewarded videos: fill (default), nofill, loaderror,\n"
           "                          showfail, noreward, twice (reward reported twice),\n"
           "                          skip (no video screen; every video ends skipped)\n"
           "  --seed N                seed the game's random draws (the gap between videos...),\n"
           "                          so that a scripted run draws the same every time\n"
           "  --print-daily DATE      print the puzzle of the day DATE (yyyy-MM-dd): its theme\n"
           "                          and its spots in picture pixels, as JSON, and stop\n"
           "  --help                  this text\n";
}

namespace {
// The whole text must be digits that fit 64 bits. The target is unsigned, so from_chars refuses
// "-1", and "12x" fails because the parse ends before the end of the text.
std::uint64_t CheckedSeed(const std::string& value) {
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seed);
    if (value.empty() || error != std::errc() || end != value.data() + value.size())
        throw UsageError("--seed: '" + value + "' is not a whole number");
    return seed;
}

void SetTimeServer(Options& options, const std::string& value) {
    std::string host = value;
    // "host:1123" splits into "host" and 1123; without a colon the whole value is the host and the
    // port field is left as it is.
    if (const std::size_t colon = value.rfind(':'); colon != std::string::npos) {
        host = value.substr(0, colon);
        const std::string port = value.substr(colon + 1);
        // Wider than the 16-bit field, so that 70000 is seen as out of range here instead of
        // wrapping to 4464 in the cast below.
        unsigned number = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
        if (port.empty() || error != std::errc() || end != port.data() + port.size() ||
            number == 0 || number > 65535)
            throw UsageError("--time-server: bad port '" + port + "' (1 to 65535)");
        options.timeServerPort = static_cast<std::uint16_t>(number);
    }
    if (host.empty()) throw UsageError("--time-server: missing host name in '" + value + "'");
    options.timeServerHost = host;
}

// Turns whatever DateTime::Parse throws into a UsageError, which main reports with status 2 and a
// pointer to --help.
DateTime CheckedTime(const std::string& option, const std::string& value) {
    try {
        return DateTime::Parse(value);
    } catch (const std::exception&) {
        throw UsageError(option + ": '" + value + "' is no date (yyyy-MM-dd [HH:mm:ss])");
    }
}

const std::string& CheckedAdMode(const std::string& value) {
    // Run in main looks the name up again and dereferences the result unchecked, so no unknown
    // name may get past this point.
    if (!AdModeNamed(value))
        throw UsageError("--ads: unknown mode '" + value + "' (" + kAdModeNames + ")");
    return value;
}
}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Takes the next argument and moves i past it, so the loop doesn't read it as an option.
        // The reference named option was bound before that and still names the option in messages.
        // An empty value is refused, as empty strings in Options mean "not given".
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size() || args[i + 1].empty())
                throw UsageError(option + " needs a value");
            return args[++i];
        };
        if (option == "--headless")
            options.headless = true;
        else if (option == "--offline")
            options.offline = true;
        else if (option == "--offline-time") {
            // Run creates the local time server only when offline is set and then sets its clock
            // without a null check, so a time must switch offline on too.
            options.offline = true;
            options.offlineTime = CheckedTime(option, value());
        } else if (option == "--help" || option == "-h")
            options.help = true;
        else if (option == "--res-dir")
            options.resDir = value();
        else if (option == "--save-dir")
            options.saveDir = value();
        else if (option == "--time-server")
            SetTimeServer(options, value());
        else if (option == "--script")
            options.script = value();
        else if (option == "--screenshot")
            options.screenshot = value();
        else if (option == "--stats")
            options.stats = value();
        else if (option == "--scene")
            options.scene = value();
        else if (option == "--ads")
            options.ads = CheckedAdMode(value());
        else if (option == "--print-daily")
            options.printDaily = CheckedTime(option, value()).Date();
        else if (option == "--seed")
            options.seed = CheckedSeed(value());
        else
            throw UsageError("unknown option '" + option + "'");
    }
    // Tested after the loop, so the order of the two options doesn't matter; --offline-time counts
    // as well, since it sets offline.
    if (options.offline && options.timeServerHost)
        throw UsageError("--offline and --time-server exclude each other");
    return options;
}

std::string FindResDir(const std::string& option) {
    namespace fs = std::filesystem;
    auto mustExist = [](const std::string& dir, const std::string& from) {
        if (!fs::is_directory(dir))
            throw UsageError(from + ": no resource folder at '" + dir + "'");
        return dir;
    };
    // A folder that was asked for but doesn't exist is an error; the search doesn't go on to the
    // next place, which could run the game with other resources unnoticed.
    if (!option.empty()) return mustExist(option, "--res-dir");
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("SPOTDIFF_RES"); env && *env)
        return mustExist(env, "SPOTDIFF_RES");
    // Relative to the working directory, so the result depends on where the program is started.
    if (fs::is_directory("res")) return "res";
    return mustExist(SPOTDIFF_SOURCE_DIR "/res", "the source tree");
}

}  // namespace app
