// Makes the level pictures and their node trees in <res>/LvlPre/, then checks them.
// Regenerate from the project root with:   build/levelgen res/
// A folder as second argument also gets one contact sheet per level (the top copy with its
// tap areas outlined, the bottom one with every spot found):   build/levelgen res/ /tmp/sheets
//
// Each level is a list of shapes drawn by code (one file per level in scenes/); its
// differences are changes to that list (add, remove, recolour, resize). The top copy
// is the list as it is, the bottom copy the list with the changes, and each spot is the
// area the change touched, grown to a tap area. A new level is a new scene file and a
// higher level count in data/levels.h.
#include <cstdio>
#include <string>
#include <vector>

#include "data/levels.h"
#include "platform/image_file.h"
#include "puzzle/spots.h"
#include "puzzle/svg.h"
#include "tools/level_check.h"
#include "tools/levelgen/resource.h"
#include "tools/levelgen/scene.h"
#include "tools/levelgen/sheet.h"
#include "tools/png_repack.h"

namespace {

using namespace levelgen;

// Stored unfiltered, as every picture of the game (tools/png_repack.h).
bool SaveStoredPng(const plat::ImageRgba& image, const std::string& path) {
    std::string error;
    if (!plat::SavePng(image, path)) return false;
    if (!tools::RepackUnfiltered(path, error)) {
        std::fprintf(stderr, "levelgen: cannot repack %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// The scene of each level from 1 to the level count, or empty after naming every level
// with no scene or with two, and every scene past the count.
std::vector<MakeScene> SceneList() {
    std::vector<MakeScene> list(levels::MAX_LVL_NUM, nullptr);
    bool complete = true;
    for (const SceneEntry& entry : Scenes()) {
        const std::string name = levelcheck::LevelName(entry.number);
        if (entry.number < 1 || entry.number > levels::MAX_LVL_NUM) {
            std::fprintf(stderr, "levelgen: a scene for %s, past the %d levels of data/levels.h\n",
                         name.c_str(), levels::MAX_LVL_NUM);
            complete = false;
        } else if (list[entry.number - 1] != nullptr) {
            std::fprintf(stderr, "levelgen: two scenes for %s\n", name.c_str());
            complete = false;
        } else {
            list[entry.number - 1] = entry.make;
        }
    }
    for (int number = 1; number <= levels::MAX_LVL_NUM; ++number) {
        if (list[number - 1] == nullptr) {
            std::fprintf(stderr, "levelgen: no scene for %s\n",
                         levelcheck::LevelName(number).c_str());
            complete = false;
        }
    }
    return complete ? list : std::vector<MakeScene>{};
}

int MakeLevel(int number, const Level& level, const plat::ImageRgba& ring,
              const std::string& lvlDir, const std::string& sheetDir) {
    const std::string name = levelcheck::LevelName(number);
    std::vector<Object> changed = level.scene;
    std::vector<Bounds> touched;
    if (std::string error = ApplyChanges(level, changed, touched); !error.empty()) {
        std::fprintf(stderr, "levelgen: %s (%s): %s\n", name.c_str(), level.theme.c_str(),
                     error.c_str());
        return 1;
    }
    auto top = plat::RasteriseSvg(Svg(level.scene), kPictureW, kPictureH);
    auto bottom = plat::RasteriseSvg(Svg(changed), kPictureW, kPictureH);
    if (!top || !bottom) return 1;
    std::vector<Bounds> spots;
    if (std::string error = MakeSpots(*top, *bottom, touched, spots); !error.empty()) {
        std::fprintf(stderr, "levelgen: %s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    const std::string path = lvlDir + "/" + name;
    if (!SaveStoredPng(*top, path + "-top.png") || !SaveStoredPng(*bottom, path + "-bottom.png") ||
        !WriteText(path + ".json", LevelResourceText(number, spots))) {
        std::fprintf(stderr, "levelgen: cannot write %s into %s\n", name.c_str(), lvlDir.c_str());
        return 1;
    }
    if (!sheetDir.empty() &&
        !WriteSheet(sheetDir + "/" + name + ".png", *top, *bottom, ring, spots)) {
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: levelgen <res folder> [contact sheet folder]\n");
        return 2;
    }
    const std::string resDir = argv[1];
    const std::string lvlDir = resDir + "/LvlPre";
    const std::string sheetDir = argc == 3 ? argv[2] : "";

    const std::vector<MakeScene> scenes = SceneList();
    if (scenes.empty()) return 1;
    auto ring = plat::RasteriseSvg(RedCircleSvg(), 256, 256);
    if (!ring || !SaveStoredPng(*ring, lvlDir + "/redCircle.png")) {
        std::fprintf(stderr, "levelgen: cannot write %s/redCircle.png\n", lvlDir.c_str());
        return 1;
    }
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (MakeLevel(static_cast<int>(i) + 1, scenes[i](), *ring, lvlDir, sheetDir) != 0) return 1;
    }

    const levelcheck::AllLevelsResult check = levelcheck::CheckAllLevels(resDir);
    for (int level = 1; level <= levels::MAX_LVL_NUM; ++level) {
        const levelcheck::LevelResult result = levelcheck::CheckLevel(resDir, level);
        std::printf("%s: %d spots, weakest spot %d clearly differing pixels\n",
                    levelcheck::LevelName(level).c_str(), result.spotCount,
                    result.weakestSpotPixels);
        for (size_t i = 0; i < result.spots.size(); ++i) {
            const levelcheck::SpotFigures& f = result.spots[i];
            std::printf("  Spot%zu: mean change", i + 1);
            for (size_t v = 0; v < levelcheck::kVisions.size(); ++v) {
                std::printf(" %s %.0f,", levelcheck::VisionName(levelcheck::kVisions[v]),
                            f.meanChange[v]);
            }
            std::printf(" off centre %.2f\n", f.centreOffset);
        }
    }
    for (const std::string& problem : check.problems) {
        std::fprintf(stderr, "levelgen: %s\n", problem.c_str());
    }
    return check.problems.empty() ? 0 : 1;
}
