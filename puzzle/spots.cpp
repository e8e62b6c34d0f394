/*
 * Edits a scene by a level's changes and works out where a player can tap each difference.
 * ApplyChanges records one touched area per change; MakeSpots then takes those areas with the two
 * rendered copies, narrows each to the pixels that differ and grows the result to a tap area. The
 * order of touched is kept throughout, so an index there is also the number of the difference in
 * the error texts.
 */
#include "puzzle/spots.h"

#include <algorithm>
#include <cmath>

#include "puzzle/level_check.h"

namespace levelgen {
namespace {

constexpr float kSpotPadding = 10;
constexpr float kMinSpot = static_cast<float>(levelcheck::kMinTapSize);
// Rings stretched further than this look like a squashed egg.
constexpr float kMaxSpotAspect = 1.5f;

Object* Find(std::vector<Object>& scene, const std::string& name) {
    for (Object& o : scene) {
        if (o.name == name) return &o;
    }
    return nullptr;
}

}  // namespace

// Stops at the first change that fails, leaving the earlier edits in scene and their areas in
// touched.
std::string ApplyChanges(const Level& level, std::vector<Object>& scene,
                         std::vector<Bounds>& touched) {
    for (const Change& c : level.changes) {
        if (c.kind == ChangeKind::Add) {
            // Without a target the object goes in at the end, so it is drawn last, over the rest.
            auto at = scene.end();
            if (!c.target.empty()) {
                at = std::find_if(scene.begin(), scene.end(),
                                  [&](const Object& o) { return o.name == c.target; });
                if (at == scene.end()) return "no object \"" + c.target + "\" to draw above";
            }
            touched.push_back(c.added.Box());
            scene.insert(at, c.added);
            continue;
        }
        Object* o = Find(scene, c.target);
        if (o == nullptr) return "no object \"" + c.target + "\"";
        // Measured before the edit, because Remove erases the object and Resize alters its extent.
        Bounds area = o->Box();
        switch (c.kind) {
            case ChangeKind::Remove:
                scene.erase(scene.begin() + (o - scene.data()));
                break;
            case ChangeKind::Recolour: {
                // Starts again from empty so that only the repainted shapes count, not the whole
                // object.
                area = Bounds{};
                for (Shape& s : o->shapes) {
                    if (!c.part.empty() && s.part != c.part) continue;
                    // Outlines and lines carry their colour in the stroke.
                    (s.fill == "none" ? s.stroke : s.fill) = c.colour;
                    // A leftover bottom colour would keep the shape a gradient that still ends in
                    // the old shade.
                    s.fillBottom.clear();
                    area.Add(s.Box());
                }
                if (area.Empty()) return "\"" + c.target + "\" has no part \"" + c.part + "\"";
                break;
            }
            case ChangeKind::Resize:
                o->Transform({0, 0}, c.factor);
                // Joins the old and new extents: a shrunken object also changes the pixels it no
                // longer covers.
                area.Add(o->Box());
                break;
            case ChangeKind::Add:
                break;
        }
        touched.push_back(area);
    }
    return "";
}

Bounds VisibleChange(const plat::ImageRgba& top, const plat::ImageRgba& bottom, Bounds area) {
    Bounds visible;
    const int x0 = std::max(0, static_cast<int>(std::floor(area.x0)));
    const int y0 = std::max(0, static_cast<int>(std::floor(area.y0)));
    const int x1 = std::min(top.w, static_cast<int>(std::ceil(area.x1)));
    const int y1 = std::min(top.h, static_cast<int>(std::ceil(area.y1)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (levelcheck::MaxChannelDifference(top, bottom, x, y) >
                levelcheck::kNoiseDifference) {
                visible.Add(Pt{static_cast<float>(x), static_cast<float>(y)});
                // The far corner of the pixel, so a lone difference at (10, 20) gives the box
                // 10..11 by 20..21 and not one of zero size.
                visible.Add(Pt{x + 1.0f, y + 1.0f});
            }
        }
    }
    return visible;
}

Bounds SpotArea(Bounds area) {
    area = area.Grown(kSpotPadding);
    area.x0 = std::max(area.x0, 0.0f);
    area.y0 = std::max(area.y0, 0.0f);
    area.x1 = std::min(area.x1, static_cast<float>(kPictureW));
    area.y1 = std::min(area.y1, static_cast<float>(kPictureH));
    float w = std::max(area.x1 - area.x0, kMinSpot);
    float h = std::max(area.y1 - area.y0, kMinSpot);
    // At most one of these two lines enlarges a side. With both sides above the minimum, 300 by 90
    // keeps its width and gets a height of 300 / 1.5 = 200.
    w = std::max(w, h / kMaxSpotAspect);
    h = std::max(h, w / kMaxSpotAspect);
    w = 2 * std::ceil(w / 2);
    h = 2 * std::ceil(h / 2);
    // Half of an even size is whole, so a rounded centre puts the edges on whole pixels too.
    // Clamping the centre slides a spot near the border inwards instead of cutting it smaller.
    const float cx = std::clamp(std::round((area.x0 + area.x1) / 2), w / 2, kPictureW - w / 2);
    const float cy = std::clamp(std::round((area.y0 + area.y1) / 2), h / 2, kPictureH - h / 2);
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

std::string MakeSpots(const plat::ImageRgba& top, const plat::ImageRgba& bottom,
                      const std::vector<Bounds>& touched, std::vector<Bounds>& spots) {
    spots.clear();
    for (size_t i = 0; i < touched.size(); ++i) {
        const Bounds visible = VisibleChange(top, bottom, touched[i]);
        if (visible.Empty()) return "difference " + std::to_string(i + 1) + " cannot be seen";
        const Bounds spot = SpotArea(visible);
        for (size_t j = 0; j < spots.size(); ++j) {
            // Overlaps compares strictly, so spots that merely share an edge are accepted.
            if (spots[j].Overlaps(spot)) {
                return "difference " + std::to_string(i + 1) + " is too close to " +
                       std::to_string(j + 1);
            }
        }
        spots.push_back(spot);
    }
    return "";
}

}  // namespace levelgen
