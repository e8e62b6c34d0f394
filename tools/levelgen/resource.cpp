/*
 * Composes a level's resource text from its number and spot areas, and writes text to disk,
 * reporting the stream's state as a bool.
 */
#include "tools/levelgen/resource.h"

#include <fstream>

#include "puzzle/level_tree.h"
#include "tools/level_check.h"

namespace levelgen {

std::string LevelResourceText(int number, const std::vector<Bounds>& spots) {
    const std::string level = levelcheck::LevelName(number);
    return LevelTreeText(
        LevelTree(level, "LvlPre/" + level + "-top", "LvlPre/" + level + "-bottom", spots));
}

bool WriteText(const std::string& path, const std::string& text) {
    // Binary mode keeps newlines unchanged on Windows, and opening truncates an existing file.
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

}  // namespace levelgen
