#pragma once
// Writes a scene as the SVG text the platform rasterises into a level picture.
#include <string>
#include <vector>

#include "puzzle/shapes.h"

namespace levelgen {

// The objects drawn first to last on a kPictureW x kPictureH picture.
std::string Svg(const std::vector<Object>& scene);

// Ring marker: red band between a white one, edged dark so it shows on snow as well as grass.
std::string RedCircleSvg();

}  // namespace levelgen
