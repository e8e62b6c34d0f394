// The stored levels, read from their files and judged by the level checker's rules.
#include "tools/level_check.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

#include "data/levels.h"
#include "platform/image_file.h"

namespace levelcheck {
namespace {

// The ring must show its red on any picture: opaque red with a light or dark edge,
// see-through at the centre and the corners.
std::vector<std::string> CheckRedCircle(const std::string& resDir) {
    auto ring = plat::LoadImage(resDir + "/LvlPre/redCircle.png");
    if (!ring) return {"LvlPre/redCircle.png cannot be read"};
    std::vector<std::string> problems;
    const plat::ImageRgba& r = *ring;
    if (r.Pixel(r.w / 2, r.h / 2)[3] != 0 || r.Pixel(0, 0)[3] != 0) {
        problems.push_back("redCircle must be transparent inside and outside the ring");
    }
    bool red = false, edge = false;
    for (int x = r.w / 2; x < r.w; ++x) {
        const std::uint8_t* p = r.Pixel(x, r.h / 2);
        if (p[3] == 255 && p[0] > 180 && p[1] < 80 && p[2] < 80) red = true;
        const bool light = p[0] > 230 && p[1] > 230 && p[2] > 230;
        const bool dark = p[0] < 50 && p[1] < 50 && p[2] < 50;
        if (p[3] == 255 && (light || dark)) edge = true;
    }
    if (!red || !edge)
        problems.push_back("redCircle needs a red ring with a white or dark outline");
    return problems;
}

}  // namespace

LevelResult CheckLevelJson(const nlohmann::json& root, int level, const std::string& resDir) {
    std::map<std::string, plat::ImageRgba> loaded;
    return CheckLevelTree(root, LevelName(level),
                          [&](const std::string& sprite) -> const plat::ImageRgba* {
                              auto picture = plat::LoadImage(resDir + "/" + sprite + ".png");
                              if (!picture) return nullptr;
                              return &(loaded[sprite] = std::move(*picture));
                          });
}

LevelResult CheckLevel(const std::string& resDir, int level) {
    const std::string path = resDir + "/LvlPre/" + LevelName(level) + ".json";
    std::ifstream file(path);
    nlohmann::json root = nlohmann::json::parse(file, nullptr, false);
    if (!file || root.is_discarded() || !root.is_object()) {
        LevelResult result;
        result.problems.push_back(path + " cannot be read as a node tree");
        return result;
    }
    return CheckLevelJson(root, level, resDir);
}

AllLevelsResult CheckAllLevels(const std::string& resDir) {
    AllLevelsResult all;
    for (const std::string& problem : CheckRedCircle(resDir)) all.problems.push_back(problem);
    for (int level = 1; level <= levels::MAX_LVL_NUM; ++level) {
        LevelResult result = CheckLevel(resDir, level);
        all.spotCounts.push_back(result.spotCount);
        for (const std::string& problem : result.problems) {
            all.problems.push_back(LevelName(level) + ": " + problem);
        }
        if (level > 1 && result.spotCount < all.spotCounts[level - 2]) {
            all.problems.push_back(LevelName(level) + ": fewer spots than the level before");
        }
    }
    if (all.spotCounts.back() <= all.spotCounts.front()) {
        all.problems.push_back("the last level has no more spots than the first");
    }
    return all;
}

}  // namespace levelcheck
