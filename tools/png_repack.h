#pragma once
// PNG files stored for a cheap decode: every row unfiltered, deflated at the highest level.
// Unfiltered rows of flat art inflate from long matches and need no reconstruction byte by
// byte: the game's pictures stored so decode about three times faster, and are smaller.
#include <optional>
#include <string>

namespace tools {

// Why the file is not stored so (not a PNG, interlaced, a filtered row), or nothing.
std::optional<std::string> WhyNotUnfiltered(const std::string& path);

// Writes the file anew, unfiltered, with the same colour type, depth and palette; it is
// replaced only when the new file decodes to the same pixels. False, with the reason.
bool RepackUnfiltered(const std::string& path, std::string& error);

}  // namespace tools
