#pragma once
// Contact sheets for a person checking a level by eye.
#include <string>
#include <vector>

#include "platform/image_file.h"
#include "puzzle/shapes.h"

namespace levelgen {

// Left: the top copy with the tap areas outlined; right: the bottom copy with every
// spot found, the ring stretched over it as the game shows it.
bool WriteSheet(const std::string& path, const plat::ImageRgba& top, const plat::ImageRgba& bottom,
                const plat::ImageRgba& ring, const std::vector<Bounds>& spots);

}  // namespace levelgen
