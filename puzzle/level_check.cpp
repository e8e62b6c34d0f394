// The level checker's rules: node tree, tap areas and picture differences of a level.
#include "puzzle/level_check.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/design.h"
#include "platform/image_file.h"

namespace levelcheck {

namespace {

// Both ends are allowed: CheckLevelTree accepts a level with exactly 3 or exactly 10 spots.
constexpr int kMinSpots = 3;
constexpr int kMaxSpots = 10;
// The level panel keeps its title above and its buttons below this band.
constexpr double kPictureBandTop = 760;
// Together with the top this leaves a band 1460 units high in y-up coordinates. A root rectangle
// whose edge lies exactly on a limit still passes.
constexpr double kPictureBandBottom = -700;
constexpr double kDesignHalfWidth = plat::kDesignWidth / 2.0;
// A pixel "clearly differs" when some channel moves by this much or more.
constexpr int kStrongDifference = 64;
// How many clearly differing pixels make a difference a player can see.
constexpr int kMinStrongPixelsPerSpot = 600;
// CheckPictures widens each ring by this many pixels on every side before it looks for stray
// changes, so the soft edge of a drawn shape may spill slightly over its ring. The count of
// clearly differing pixels uses the ring without this margin.
constexpr int kAntiAliasMargin = 3;
// A copy shows a piece of change when it differs from the unchanged pixels bordering the
// piece by this much on average (max channel); one showing what was behind blends in.
constexpr double kShownEdge = 24;

// A rectangle in a parent's frame: centre-relative, y up.
struct Box {
    double left = 0, bottom = 0, right = 0, top = 0;
    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
    // Touching edges count as inside. The small tolerance absorbs rounding from halving sizes, so
    // a child exactly as large as its parent is not refused.
    bool Contains(const Box& inner) const {
        const double eps = 1e-6;
        return inner.left >= left - eps && inner.right <= right + eps &&
               inner.bottom >= bottom - eps && inner.top <= top + eps;
    }
    // The comparison is strict: boxes that only share an edge do not overlap, and neither does a
    // box of zero width or height with anything.
    bool Overlaps(const Box& other) const {
        return std::min(right, other.right) > std::max(left, other.left) &&
               std::min(top, other.top) > std::max(bottom, other.bottom);
    }
};

// The first child of that name wins. The pointer leads into the caller's tree, so it holds only
// while that tree lives and is not changed.
const nlohmann::json* FindChild(const nlohmann::json& node, const std::string& name) {
    if (!node.contains("children") || !node["children"].is_array()) return nullptr;
    for (const auto& child : node["children"]) {
        if (child.value("name", "") == name) return &child;
    }
    return nullptr;
}

// Looks only at the node's own components, unlike CountComponents, which also goes through its
// descendants. The result points into the tree, as with FindChild.
const nlohmann::json* FindComponent(const nlohmann::json& node, const std::string& type) {
    if (!node.contains("components") || !node["components"].is_array()) return nullptr;
    for (const auto& component : node["components"]) {
        if (component.value("type", "") == type) return &component;
    }
    return nullptr;
}

// A spot's ring in either copy: the i-th child of its copy, named `name`, a tappable red circle.
void CheckRing(const nlohmann::json& ring, const std::string& copy, const std::string& name,
               std::size_t i, std::vector<std::string>& problems) {
    // The index counts from zero and the message from one, so i = 0 is reported as child 1. A
    // wrong name does not stop the Image check below.
    if (ring.value("name", "") != name)
        problems.push_back("child " + std::to_string(i + 1) + " of " + copy + " must be \"" + name +
                           "\"");
    const nlohmann::json* image = FindComponent(ring, "Image");
    // A missing raycast reads as true, which is what a ring needs to receive taps; only an
    // explicit false is a problem. CheckCopy uses the same default for the opposite demand.
    if (image == nullptr || image->value("sprite", "") != "LvlPre/redCircle" ||
        !image->value("raycast", true))
        problems.push_back(name + " needs an Image of LvlPre/redCircle with raycast on");
}

// Reads one number of an array such as pos, size or scale. A missing key, a value that is no
// array, a short array and an entry that is no number all give the fallback, so callers choose
// what absence means: 0 for pos and size, 1 for scale.
double Coordinate(const nlohmann::json& node, const char* key, size_t index, double fallback) {
    if (!node.contains(key) || !node[key].is_array() || node[key].size() <= index ||
        !node[key][index].is_number()) {
        return fallback;
    }
    return node[key][index].get<double>();
}

// The position is the node's centre in its parent's frame. For pos (100, 50) and size (200, 80)
// the box runs from 0 to 200 across and from 10 to 90 upwards. Scale is not applied, which is why
// the callers also demand HasUnitScale.
Box NodeBox(const nlohmann::json& node) {
    const double x = Coordinate(node, "pos", 0, 0), y = Coordinate(node, "pos", 1, 0);
    const double w = Coordinate(node, "size", 0, 0), h = Coordinate(node, "size", 1, 0);
    return {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}

// The node's own rectangle in its own frame, where its children are placed.
Box InnerBox(const nlohmann::json& node) {
    // Only the size matters here: the node of 200 by 80 gives -100..100 and -40..40 wherever it is
    // placed. A child's NodeBox can be compared with this directly, but not with the parent's own
    // NodeBox.
    const Box box = NodeBox(node);
    return {-box.Width() / 2, -box.Height() / 2, box.Width() / 2, box.Height() / 2};
}

// A missing scale counts as 1. The comparison is exact, so even 0.999 fails; the box arithmetic
// takes sizes as they stand and would be wrong at another scale.
bool HasUnitScale(const nlohmann::json& node) {
    for (size_t i = 0; i < 3; ++i) {
        if (Coordinate(node, "scale", i, 1) != 1) return false;
    }
    return true;
}

// Counts the node itself and its whole subtree, so a component hung at an unexpected depth is
// found as well.
int CountComponents(const nlohmann::json& node, const std::string& type) {
    int count = 0;
    if (node.contains("components") && node["components"].is_array()) {
        for (const auto& component : node["components"]) {
            if (component.value("type", "") == type) ++count;
        }
    }
    if (node.contains("children") && node["children"].is_array()) {
        for (const auto& child : node["children"]) count += CountComponents(child, type);
    }
    return count;
}

// Pixel rectangle of a box given in the frame of a copy of size w x h.
PixelRect ToPixels(const Box& box, double copyW, double copyH, int imageW, int imageH) {
    // The origin moves from the centre to the top left corner and y turns over. With a copy and
    // image of 1000 by 800, a box of -100..100 across and -50..50 upwards becomes x 400..600 and y
    // 350..450. The box's top gives y0, the smaller row; x1 and y1 are exclusive.
    const double sx = imageW / copyW, sy = imageH / copyH;
    PixelRect r{int(std::lround((box.left + copyW / 2) * sx)),
                int(std::lround((copyH / 2 - box.top) * sy)),
                int(std::lround((box.right + copyW / 2) * sx)),
                int(std::lround((copyH / 2 - box.bottom) * sy))};
    // A box hanging over the border is cut to the image, and one wholly outside shrinks to an
    // empty rectangle, so loops over the result stay inside the picture.
    r.x0 = std::clamp(r.x0, 0, imageW);
    r.x1 = std::clamp(r.x1, 0, imageW);
    r.y0 = std::clamp(r.y0, 0, imageH);
    r.y1 = std::clamp(r.y1, 0, imageH);
    return r;
}

// Checks a copy ("Top" or "Bottom") and returns its picture, or adds problems.
const plat::ImageRgba* CheckCopy(const nlohmann::json& root, const std::string& name,
                                 const PictureSource& pictures,
                                 std::vector<std::string>& problems) {
    // A null result means there is no picture to compare, and the reason is already in the
    // problems. Faults of placement, raycast or size are added too, but the picture is still
    // returned so that the later checks can report more in one run.
    const nlohmann::json* copy = FindChild(root, name);
    if (copy == nullptr) {
        problems.push_back("no child \"" + name + "\"");
        return nullptr;
    }
    if (!InnerBox(root).Contains(NodeBox(*copy)) || !HasUnitScale(*copy)) {
        problems.push_back(name + " does not lie inside the level's root rectangle at scale 1");
    }
    const nlohmann::json* image = FindComponent(*copy, "Image");
    if (image == nullptr || !image->contains("sprite")) {
        problems.push_back(name + " has no Image with a sprite");
        return nullptr;
    }
    // An absent raycast reads as true and is therefore reported: the copy's picture has to switch
    // it off explicitly.
    if (image->value("raycast", true)) {
        problems.push_back(name + " picture must have raycast false, or it swallows taps");
    }
    const std::string sprite = image->value("sprite", "");
    // The pointer is passed on as the source gave it. CheckLevelTree fetches Top, then Bottom, and
    // then reads both, so the source must keep the first picture valid while it supplies the
    // second.
    const plat::ImageRgba* picture = pictures(sprite);
    if (picture == nullptr) {
        problems.push_back(name + " sprite \"" + sprite + "\" cannot be read");
        return nullptr;
    }
    const Box box = NodeBox(*copy);
    // One picture pixel must match one unit of the node, after rounding the node's size: a node
    // 799.6 wide needs a picture 800 wide.
    if (picture->w != std::lround(box.Width()) || picture->h != std::lround(box.Height())) {
        problems.push_back(name + " picture is " + std::to_string(picture->w) + "x" +
                           std::to_string(picture->h) + " but its node is " +
                           std::to_string(std::lround(box.Width())) + "x" +
                           std::to_string(std::lround(box.Height())));
    }
    return picture;
}

// Machado, Oliveira and Fernandes 2009, severity 1.0, rows giving R, G and B. They are applied
// to linear light (sRGB decoded), not to the stored sRGB values.
using Matrix = std::array<std::array<double, 3>, 3>;
// In these matrices each row sums to 1 within rounding, so greys stay grey. The negative weights
// can carry a result below 0 or above 1, which ToSrgb brings back into range.
constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia{{{1.255528, -0.076749, -0.178779},
                              {-0.078411, 0.930809, 0.147602},
                              {0.004733, 0.691367, 0.303900}}};

// Built once, on the first call, with one linear value from 0 to 1 for each possible byte, so
// decoding a pixel needs three lookups and no power function.
const std::array<double, 256>& LinearTable() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

// Changed pixels' bounding box, in whole pixels.
struct Extent {
    // Starts inside out, so the first added pixel sets all four bounds. Here x1 and y1 are the
    // last changed pixels, inclusive, unlike the exclusive ends of a PixelRect.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool Empty() const { return x1 < x0; }
    void Add(int x, int y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // The other extent must not be empty: its starting values would be taken as pixels and stretch
    // this one to 1 << 30.
    void Add(const Extent& e) {
        Add(e.x0, e.y0);
        Add(e.x1, e.y1);
    }
};

// The largest change of any channel between two RGBA pixels.
int ChannelDistance(const std::uint8_t* p, const std::uint8_t* q) {
    // Alpha is compared along with the three colours, so a change in transparency alone counts as
    // a difference.
    int most = 0;
    for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(int(p[c]) - int(q[c])));
    return most;
}

// The sRGB level (0-255) nearest to a linear value: how many level boundaries (half-way
// values, decoded once) lie at or below it. A search of the table costs far less than the
// power function per pixel, and gives the rounded encoding's answer.
int ToSrgb(double linear) {
    // The 255 boundaries separate 256 levels. A negative value lies below them all and gives 0, a
    // value above the last gives 255, and one exactly on a boundary takes the higher level, so no
    // separate clamping is needed.
    static const std::array<double, 255> boundaries = [] {
        std::array<double, 255> b{};
        for (int i = 0; i < 255; ++i) {
            const double v = (i + 0.5) / 255;
            b[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return b;
    }();
    return static_cast<int>(std::upper_bound(boundaries.begin(), boundaries.end(), linear) -
                            boundaries.begin());
}

}  // namespace

const char* VisionName(Vision vision) {
    switch (vision) {
        case Vision::Normal:
            return "normal vision";
        case Vision::Protanopia:
            return "protanopia";
        case Vision::Deuteranopia:
            return "deuteranopia";
        case Vision::Tritanopia:
            return "tritanopia";
    }
    return "?";
}

// Only red, green and blue are read; alpha plays no part. Pure red (255, 0, 0) under protanopia
// becomes linear 0.152, 0.115 and -0.004, which ToSrgb turns into (109, 95, 0).
std::array<int, 3> SeenColour(Vision vision, const std::uint8_t* rgb) {
    if (vision == Vision::Normal) return {rgb[0], rgb[1], rgb[2]};
    const Matrix& m = vision == Vision::Protanopia     ? kProtanopia
                      : vision == Vision::Deuteranopia ? kDeuteranopia
                                                       : kTritanopia;
    const auto& linear = LinearTable();
    const double in[3] = {linear[rgb[0]], linear[rgb[1]], linear[rgb[2]]};
    std::array<int, 3> out{};
    for (int row = 0; row < 3; ++row) {
        out[row] = ToSrgb(m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2]);
    }
    return out;
}

namespace {

// How far the change (changed: a mask over the ring) lies off the ring's centre.
double OffCentre(const plat::ImageRgba& a, const plat::ImageRgba& b, PixelRect ring,
                 const std::vector<std::uint8_t>& changed) {
    // The ring must be non-empty and already cut to the pictures, and the mask must hold w * h
    // entries, row by row, with at least one set. MeasureSpot ensures this before calling;
    // otherwise the divisions by half the ring's size or the empty extent would give nonsense.
    const int w = ring.x1 - ring.x0, h = ring.y1 - ring.y0;
    // Where a copy shows something, the piece of change has an edge against the unchanged
    // pixels around it; where it shows what was behind, it blends into them. So an object
    // that moved shows in the top copy at one place and in the bottom copy at the other,
    // and each copy's shown change is off the ring's centre.
    std::vector<std::uint8_t> visited(changed.size(), 0);
    Extent shown[2];
    Extent all;
    std::vector<int> stack;
    // Each changed pixel not yet visited starts a new piece, which the loop below floods
    // completely. The stack is a vector rather than recursion, so a large piece cannot exhaust the
    // call stack.
    for (int start = 0; start < w * h; ++start) {
        if (!changed[start] || visited[start]) continue;
        Extent extent;
        double edge[2] = {0, 0};
        int boundary = 0;
        // Pixels are marked when pushed, not when popped, so one reached from several neighbours
        // enters the stack only once.
        visited[start] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % w, y = at / w;
            extent.Add(x, y);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Neighbours beyond the ring are left out, so where the ring cuts through a
                    // change no edge is measured.
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                    const int next = ny * w + nx;
                    if (changed[next]) {
                        if (!visited[next]) {
                            visited[next] = 1;
                            stack.push_back(next);
                        }
                    } else if (dx == 0 || dy == 0) {
                        // Diagonal neighbours join a piece but do not count towards its edge. Each
                        // pair of a changed pixel and a straight unchanged neighbour adds one
                        // sample per copy, so a corner pixel of the piece can add two.
                        const int px = ring.x0 + x, py = ring.y0 + y;
                        const int qx = ring.x0 + nx, qy = ring.y0 + ny;
                        edge[0] += ChannelDistance(a.Pixel(px, py), a.Pixel(qx, qy));
                        edge[1] += ChannelDistance(b.Pixel(px, py), b.Pixel(qx, qy));
                        ++boundary;
                    }
                }
            }
        }
        all.Add(extent);
        // The boundary is zero only when one piece fills the whole ring; it then counts in the
        // overall extent but as shown in neither copy. With 100 pairs, sums of 3000 and 200 give
        // averages of 30 and 2, so only the first copy shows the piece.
        for (int copy = 0; copy < 2; ++copy) {
            if (boundary > 0 && edge[copy] / boundary >= kShownEdge) shown[copy].Add(extent);
        }
    }
    // A ring pressed against the picture's edge cannot be centred along that axis.
    const bool measureX = ring.x0 > 0 && ring.x1 < a.w;
    const bool measureY = ring.y0 > 0 && ring.y1 < a.h;
    // Gives 0 for centred and 1 for a centre on the ring's border, taking the worse axis. The + 1
    // allows for inclusive ends: in a ring 100 wide, pixels 40..59 have their centre at 50 and
    // give 0, while 60..99 have it at 80 and give 0.6.
    auto offset = [&](const Extent& e) {
        const double offX = std::abs((e.x0 + e.x1 + 1) / 2.0 - w / 2.0) / (w / 2.0);
        const double offY = std::abs((e.y0 + e.y1 + 1) / 2.0 - h / 2.0) / (h / 2.0);
        return std::max(measureX ? offX : 0.0, measureY ? offY : 0.0);
    };
    // The overall extent alone would miss a moved object. Shown at 10..29 in one copy and at
    // 70..89 in the other, in a ring 100 wide, it spans 10..89 and looks centred, yet each copy's
    // own change is off by 0.6.
    double most = offset(all);
    for (const Extent& e : shown) {
        if (!e.Empty()) most = std::max(most, offset(e));
    }
    return most;
}

}  // namespace

// Finds the changed pixels, averages how strongly each kind of vision sees them, and lets
// OffCentre judge their position. Both pictures must have the same size, since the ring is cut to
// the first one only; CheckPictures makes sure of that.
SpotFigures MeasureSpot(const plat::ImageRgba& a, const plat::ImageRgba& b, PixelRect ring) {
    SpotFigures f;
    ring.x0 = std::clamp(ring.x0, 0, a.w);
    ring.x1 = std::clamp(ring.x1, 0, a.w);
    ring.y0 = std::clamp(ring.y0, 0, a.h);
    ring.y1 = std::clamp(ring.y1, 0, a.h);
    const int w = ring.x1 - ring.x0, h = ring.y1 - ring.y0;
    if (w <= 0 || h <= 0) return f;
    std::vector<std::uint8_t> changed(static_cast<size_t>(w) * h, 0);
    std::array<double, kVisions.size()> total{};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int px = ring.x0 + x, py = ring.y0 + y;
            // Differences up to the noise limit are dropped here, so they neither dilute the
            // averages nor join the mask that OffCentre floods.
            if (MaxChannelDifference(a, b, px, py) <= kNoiseDifference) continue;
            changed[static_cast<size_t>(y) * w + x] = 1;
            ++f.changedPixels;
            for (size_t v = 0; v < kVisions.size(); ++v) {
                const auto p = SeenColour(kVisions[v], a.Pixel(px, py));
                const auto q = SeenColour(kVisions[v], b.Pixel(px, py));
                int most = 0;
                // Only three channels are compared here, while the noise test above includes
                // alpha. A pixel that changes in alpha alone is counted as changed but adds
                // nothing to the totals.
                for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(p[c] - q[c]));
                total[v] += most;
            }
        }
    }
    if (f.changedPixels == 0) return f;
    // The average is over changed pixels, not over the ring, so a larger ring does not weaken it:
    // 1000 changed pixels with a total of 50000 give 50. The return above keeps this from dividing
    // by zero.
    for (size_t v = 0; v < kVisions.size(); ++v) f.meanChange[v] = total[v] / f.changedPixels;

    f.centreOffset = OffCentre(a, b, ring, changed);
    return f;
}

std::vector<std::string> SpotProblems(const SpotFigures& f, const std::string& name) {
    std::vector<std::string> problems;
    for (size_t v = 0; v < kVisions.size(); ++v) {
        // A spot without changed pixels has no averages to judge and is passed over here;
        // CheckPictures reports it through its count of clearly differing pixels. A change exactly
        // at the limit passes.
        if (f.changedPixels > 0 && f.meanChange[v] < kMinSeenChange) {
            problems.push_back(name + ": under " + VisionName(kVisions[v]) + " its change is " +
                               std::to_string(std::lround(f.meanChange[v])) + ", below " +
                               std::to_string(std::lround(kMinSeenChange)));
        }
    }
    if (f.centreOffset > kMaxCentreOffset) {
        problems.push_back(name + ": its change is not centred in its ring (off by " +
                           std::to_string(std::lround(f.centreOffset * 100)) +
                           "% of its half size)");
    }
    return problems;
}

std::string LevelName(int level) {
    return "Lvl-" + std::to_string(level);
}

int MaxChannelDifference(const plat::ImageRgba& a, const plat::ImageRgba& b, int x, int y) {
    return ChannelDistance(a.Pixel(x, y), b.Pixel(x, y));
}

PictureResult CheckPictures(const plat::ImageRgba& a, const plat::ImageRgba& b,
                            const std::vector<PixelRect>& rings) {
    PictureResult result;
    std::vector<std::string>& problems = result.problems;
    if (a.w != b.w || a.h != b.h) {
        problems.push_back("Top and Bottom pictures differ in size");
        return result;
    }
    // One byte per pixel, row by row, marks what the rings cover. It has to be filled for all
    // rings before the stray count, or a change in a later ring would be taken for a stray one.
    std::vector<std::uint8_t> nearSpot(static_cast<size_t>(a.w) * a.h, 0);
    // Starts at the largest possible count so that the first ring lowers it. With no rings it
    // stays at the whole picture's pixel count.
    result.weakestSpotPixels = a.w * a.h;
    for (size_t i = 0; i < rings.size(); ++i) {
        const PixelRect r{std::clamp(rings[i].x0, 0, a.w), std::clamp(rings[i].y0, 0, a.h),
                          std::clamp(rings[i].x1, 0, a.w), std::clamp(rings[i].y1, 0, a.h)};
        int strong = 0;
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                if (MaxChannelDifference(a, b, x, y) >= kStrongDifference) ++strong;
            }
        }
        result.weakestSpotPixels = std::min(result.weakestSpotPixels, strong);
        // This measures all changes above the noise limit, whereas the count above takes only
        // strong ones. A spot can therefore pass one test and fail the other, and may be given
        // several problems.
        result.spots.push_back(MeasureSpot(a, b, r));
        for (std::string& problem :
             SpotProblems(result.spots.back(), "Spot" + std::to_string(i + 1))) {
            problems.push_back(std::move(problem));
        }
        if (strong < kMinStrongPixelsPerSpot) {
            problems.push_back("Spot" + std::to_string(i + 1) + ": the copies differ in only " +
                               std::to_string(strong) + " pixels there");
        }
        // Marks the ring with its margin, cut to the picture: columns 400 to 599 of a ring become
        // 397 to 602.
        for (int y = std::max(0, r.y0 - kAntiAliasMargin);
             y < std::min(a.h, r.y1 + kAntiAliasMargin); ++y) {
            for (int x = std::max(0, r.x0 - kAntiAliasMargin);
                 x < std::min(a.w, r.x1 + kAntiAliasMargin); ++x) {
                nearSpot[static_cast<size_t>(y) * a.w + x] = 1;
            }
        }
    }
    int stray = 0;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            // The low noise limit applies here, not the strong one, so even a faint change outside
            // the rings is a problem. All such pixels end up in a single message.
            if (!nearSpot[static_cast<size_t>(y) * a.w + x] &&
                MaxChannelDifference(a, b, x, y) > kNoiseDifference) {
                ++stray;
            }
        }
    }
    if (stray > 0) {
        problems.push_back("the copies differ in " + std::to_string(stray) +
                           " pixels outside every spot");
    }
    return result;
}

LevelResult CheckLevelTree(const nlohmann::json& root, const std::string& rootName,
                           const PictureSource& pictures) {
    // Problems are gathered rather than stopping at the first. The early returns below come only
    // where the next steps lack the nodes or pictures they need, and they leave the remaining
    // figures at their initial values.
    LevelResult result;
    std::vector<std::string>& problems = result.problems;
    if (root.value("name", "") != rootName) {
        problems.push_back("root node must be named \"" + rootName + "\"");
    }
    if (FindComponent(root, "LvlPicSc") == nullptr) problems.push_back("root has no LvlPicSc");
    const Box rootBox = NodeBox(root);
    if (rootBox.top > kPictureBandTop || rootBox.bottom < kPictureBandBottom ||
        rootBox.left < -kDesignHalfWidth || rootBox.right > kDesignHalfWidth) {
        problems.push_back("root rectangle leaves the panel's picture area");
    }

    const plat::ImageRgba* topPicture = CheckCopy(root, "Top", pictures, problems);
    const plat::ImageRgba* bottomPicture = CheckCopy(root, "Bottom", pictures, problems);
    // The nodes are looked up again because CheckCopy returns only a picture. When a picture
    // cannot be read, the spots and twins can still be checked from the tree.
    const nlohmann::json* top = FindChild(root, "Top");
    const nlohmann::json* bottom = FindChild(root, "Bottom");
    if (top == nullptr || bottom == nullptr) return result;
    const Box topBox = NodeBox(*top), bottomBox = NodeBox(*bottom);
    if (topBox.Overlaps(bottomBox)) problems.push_back("Top and Bottom overlap");
    if (topBox.Width() != bottomBox.Width() || topBox.Height() != bottomBox.Height()) {
        problems.push_back("Top and Bottom differ in size");
    }

    // Spots sit in the copy's frame: centre-relative, y up.
    std::vector<Box> spots;
    // A missing list reads as an empty one. The order of the children decides their numbers: the
    // first must be Spot1, the second Spot2, and the twins and rings follow the same order.
    const auto& spotNodes = bottom->value("children", nlohmann::json::array());
    for (size_t i = 0; i < spotNodes.size(); ++i) {
        const nlohmann::json& spot = spotNodes[i];
        const std::string name = "Spot" + std::to_string(i + 1);
        CheckRing(spot, "Bottom", name, i, problems);
        if (FindComponent(spot, "CirclePreSc") == nullptr) {
            problems.push_back(name + " has no CirclePreSc");
        }
        if (!spot.value("active", true) || !HasUnitScale(spot)) {
            problems.push_back(name + " must be active at scale 1");
        }
        const Box box = NodeBox(spot);
        if (box.Width() < kMinTapSize || box.Height() < kMinTapSize) {
            problems.push_back(name + " is smaller than the minimum tap area");
        }
        if (!InnerBox(*bottom).Contains(box)) {
            problems.push_back(name + " lies outside the Bottom copy");
        }
        // Comparing only with the spots before it tests each pair once and names the later spot in
        // the message.
        for (size_t j = 0; j < spots.size(); ++j) {
            if (spots[j].Overlaps(box)) {
                problems.push_back(name + " overlaps Spot" + std::to_string(j + 1));
            }
        }
        // A spot is kept even when it has problems, so that index i still means the same spot for
        // the twins and the rings below.
        spots.push_back(box);
    }
    result.spotCount = static_cast<int>(spots.size());
    if (result.spotCount < kMinSpots || result.spotCount > kMaxSpots) {
        problems.push_back("spot count " + std::to_string(result.spotCount) + " is not within " +
                           std::to_string(kMinSpots) + ".." + std::to_string(kMaxSpots));
    }
    // The count covers the whole tree. With 5 valid spots, one more CirclePreSc on Top makes 6 and
    // is reported; a spot that lacks its own also upsets the equality.
    if (CountComponents(root, "CirclePreSc") != result.spotCount) {
        problems.push_back("CirclePreSc found outside the Bottom spots");
    }

    const auto& twinNodes = top->value("children", nlohmann::json::array());
    if (twinNodes.size() != spots.size()) {
        problems.push_back("Top has " + std::to_string(twinNodes.size()) + " twins for " +
                           std::to_string(spots.size()) + " spots");
    }
    // Stops at the shorter list, since the difference in number has already been reported and each
    // twin needs its spot for comparison.
    for (size_t i = 0; i < twinNodes.size() && i < spots.size(); ++i) {
        const nlohmann::json& twin = twinNodes[i];
        const std::string name = "Twin" + std::to_string(i + 1);
        const std::string spotPath = "Bottom/Spot" + std::to_string(i + 1);
        CheckRing(twin, "Top", name, i, problems);
        const nlohmann::json* forward = FindComponent(twin, "SpotTwinSc");
        if (forward == nullptr || forward->value("spot", "") != spotPath) {
            problems.push_back(name + " needs a SpotTwinSc with spot \"" + spotPath + "\"");
        }
        // Both boxes are relative to the centre of their own copy, so equal coordinates mean the
        // same place in the picture and no offset between the copies is needed. Each edge may
        // differ by up to half a unit.
        const Box box = NodeBox(twin);
        if (std::abs(box.left - spots[i].left) > 0.5 ||
            std::abs(box.right - spots[i].right) > 0.5 || std::abs(box.top - spots[i].top) > 0.5 ||
            std::abs(box.bottom - spots[i].bottom) > 0.5 || !HasUnitScale(twin) ||
            !twin.value("active", true)) {
            problems.push_back(name + " does not cover the same place in Top as Spot" +
                               std::to_string(i + 1) + " in Bottom");
        }
    }

    if (!topPicture || !bottomPicture) return result;
    const plat::ImageRgba& a = *topPicture;
    const plat::ImageRgba& b = *bottomPicture;
    // The rings are scaled by the size of the first picture and then used on both, so they only
    // fit when the sizes agree.
    if (a.w != b.w || a.h != b.h) {
        problems.push_back("Top and Bottom pictures differ in size");
        return result;
    }
    const double copyW = bottomBox.Width(), copyH = bottomBox.Height();
    std::vector<PixelRect> rings;
    // The rings keep the order of the spots, so that "Spot2" in a picture problem is the same spot
    // as in the tree problems.
    for (const Box& spot : spots) rings.push_back(ToPixels(spot, copyW, copyH, a.w, a.h));
    PictureResult pictureResult = CheckPictures(a, b, rings);
    result.weakestSpotPixels = pictureResult.weakestSpotPixels;
    result.spots = std::move(pictureResult.spots);
    for (std::string& problem : pictureResult.problems) problems.push_back(std::move(problem));
    return result;
}

}  // namespace levelcheck
