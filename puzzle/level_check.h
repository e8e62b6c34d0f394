#pragma once
// The level checker's rules: the node tree the level panel expects, tap areas a finger can
// hit, and pictures that really differ at every spot and nowhere else. They judge the stored
// levels (tools/level_check.h reads them from their files) and every puzzle of the day.
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {
struct ImageRgba;
}

namespace levelcheck {

// About 48 dp at the 1080 px design width.
constexpr double kMinTapSize = 130;
// Outside every spot (grown by the anti-alias margin) no channel may move more than this.
constexpr int kNoiseDifference = 16;

// How a player sees colour: normal vision and the three full dichromacies.
enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
constexpr std::array kVisions{Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                              Vision::Tritanopia};
const char* VisionName(Vision vision);

// The sRGB colour (0-255) a viewer with that vision sees for the sRGB colour rgb.
std::array<int, 3> SeenColour(Vision vision, const std::uint8_t* rgb);

// A spot's pixel rectangle [x0, x1) x [y0, y1) in its copy's picture.
struct PixelRect {
    int x0, y0, x1, y1;
};

// What one spot's change looks like inside its ring.
struct SpotFigures {
    int changedPixels = 0;  // pixels whose change rises above the noise for normal vision
    // Per vision (in kVisions order): the mean over the changed pixels of the largest channel
    // change the viewer sees, 0-255.
    std::array<double, kVisions.size()> meanChange{};
    // How far the middle of the change lies from the ring's centre, as a share of the ring's
    // half size on the worse axis: of all changed pixels, and of the pieces each copy shows
    // on its own (an object that moved shows at one place in each copy).
    double centreOffset = 0;
};

// The least mean change (0-255, largest channel) a spot may show under any vision. Measured
// on the levels: every difference drawn by shape, presence or lightness keeps 44 or more
// under every simulation (the weakest for normal vision is 48, level 6's tower, 44 under
// deuteranopia), while those drawn by hue alone fell to 13-34 (level 2's jellyfish 13 under
// protanopia, level 5's bow 18 and level 10's apple 27 and bananas 34 under deuteranopia).
// 40 sits in that gap, below what normal vision is already asked to find.
constexpr double kMinSeenChange = 40;
// How far off its ring's centre a change may lie, as a share of the ring's half size.
// Differences drawn in place measure 0.03 at most; objects that moved off their own place
// measured 0.34 (level 8's sled), 0.45 (level 9's snail) and 0.52 (level 4's clock).
constexpr double kMaxCentreOffset = 0.2;

struct LevelResult {
    int spotCount = 0;
    // Clearly differing pixels in the spot where they are fewest.
    int weakestSpotPixels = 0;
    std::vector<SpotFigures> spots;
    std::vector<std::string> problems;
};

// What the pictures alone show at a level's rings.
struct PictureResult {
    int weakestSpotPixels = 0;
    std::vector<SpotFigures> spots;
    std::vector<std::string> problems;
};

// "Lvl-" and the number: the resource's file and root node name.
std::string LevelName(int level);

// The largest change of any channel at one pixel of two pictures of the same size.
int MaxChannelDifference(const plat::ImageRgba& a, const plat::ImageRgba& b, int x, int y);

// Measures the change between two pictures of the same size inside a ring.
SpotFigures MeasureSpot(const plat::ImageRgba& a, const plat::ImageRgba& b, PixelRect ring);
// The problems of a spot with those figures, each prefixed with name.
std::vector<std::string> SpotProblems(const SpotFigures& figures, const std::string& name);

// The picture rules for two copies of the same size and their rings (pixel rectangles): each
// ring shows a change a player can see under every vision, centred in it, and the copies
// differ nowhere else.
PictureResult CheckPictures(const plat::ImageRgba& a, const plat::ImageRgba& b,
                            const std::vector<PixelRect>& rings);

// A copy's picture by its sprite name ("LvlPre/Lvl-1-top"), or null when there is none.
using PictureSource = std::function<const plat::ImageRgba*(const std::string& sprite)>;

// Checks a level's node tree, whose root must be named rootName, and its pictures.
LevelResult CheckLevelTree(const nlohmann::json& root, const std::string& rootName,
                           const PictureSource& pictures);

}  // namespace levelcheck
