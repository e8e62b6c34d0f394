// Inside platform/, a file includes only headers of its own level and those below
// (docs/ARCHITECTURE.md): a system reaches the tree, never the engine's header, and
// nothing below the engine reaches up to it. The build's include folders keep the
// layers between folders, not these, so this reads the sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The levels above the bottom one, in order, by file name without extension or "_web".
// A file named nowhere is at the bottom: object, math, log, time, context, the seams...
const std::vector<std::vector<std::string>> kLevelsAboveTheBottom = {
    {"scene", "scene_tree", "guarded_call", "event"},
    {"resources"},
    {"widgets"},
    {"input", "tween", "pool"},  // the systems
    {"engine", "components"},
    {"renderer", "renderer_sdl", "renderer_text", "renderer_pictures", "host", "frame_loop",
     "audio"},
};

int LevelOf(std::string stem) {
    if (stem.ends_with("_web")) stem.resize(stem.size() - 4);
    for (std::size_t i = 0; i < kLevelsAboveTheBottom.size(); ++i)
        if (std::ranges::find(kLevelsAboveTheBottom[i], stem) != kLevelsAboveTheBottom[i].end())
            return static_cast<int>(i) + 1;
    return 0;
}

// The platform headers a file includes, by stem.
std::vector<std::string> PlatformIncludes(const fs::path& file) {
    constexpr std::string_view kLead = "#include \"platform/";
    std::vector<std::string> stems;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(kLead)) {
            const std::size_t end = line.find('"', kLead.size());
            const fs::path header = line.substr(kLead.size(), end - kLead.size());
            stems.push_back(header.stem().string());
        }
    return stems;
}

TEST(PlatformLevels, NoIncludeRunsBackUp) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(SPOTDIFF_SOURCE_DIR "/platform")) {
        const fs::path& file = entry.path();
        if (file.extension() != ".h" && file.extension() != ".cpp") continue;
        ++files;
        const int level = LevelOf(file.stem().string());
        for (const std::string& included : PlatformIncludes(file))
            EXPECT_LE(LevelOf(included), level)
                << file.filename().string() << " includes " << included << ".h, a level above it";
    }
    EXPECT_GT(files, 40) << "the platform folder was not found";
}

}  // namespace
