#pragma once
// Spot placement: where each change shows, grown to an area a finger can tap.
#include <string>
#include <vector>

#include "platform/image_file.h"
#include "puzzle/changes.h"

namespace levelgen {

// Applies the level's changes to scene in order, adding the area each one touched to
// touched; returns an error text, empty when every change found its object.
std::string ApplyChanges(const Level& level, std::vector<Object>& scene,
                         std::vector<Bounds>& touched);

// The part of a change's area where the copies really differ: whatever other shapes cover
// is left out, so a spot does not grow over hidden parts. Empty when nothing differs.
Bounds VisibleChange(const plat::ImageRgba& top, const plat::ImageRgba& bottom, Bounds area);

// Grows a changed area to a tap area inside the picture, on whole even pixels so its
// centre falls on a whole design pixel.
Bounds SpotArea(Bounds area);

// The spot of each touched area (its visible change grown by SpotArea), in order; an error
// text naming the difference ("difference 2 cannot be seen", "... is too close to 1") when
// one shows nothing or its spot overlaps an earlier one, else empty.
std::string MakeSpots(const plat::ImageRgba& top, const plat::ImageRgba& bottom,
                      const std::vector<Bounds>& touched, std::vector<Bounds>& spots);

}  // namespace levelgen
