#include "puzzle/level_tree.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/design.h"

namespace levelgen {
namespace {

// The level root fills the panel's picture band (y +760 .. -700); the copies sit in it.
constexpr int kRootW = plat::kDesignWidth;  // full width
constexpr int kRootH = 1460;
constexpr int kRootY = 30;
constexpr int kCopyY = 370;

using Json = nlohmann::ordered_json;

// Spot rectangles are whole even pixels, so every coordinate is a whole design pixel.
Json Node(const std::string& name, float x, float y, float w, float h) {
    return Json{{"name", name},
                {"pos", {std::lround(x), std::lround(y), 0}},
                {"size", {std::lround(w), std::lround(h)}}};
}

// Puts arrays of numbers on one line: "pos": [0, 370, 0].
std::string CompactNumberArrays(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] != '[') continue;
        const size_t end = text.find(']', i);
        const std::string inside = text.substr(i + 1, end - i - 1);
        if (end == std::string::npos ||
            inside.find_first_not_of("0123456789-., \n") != std::string::npos) {
            continue;
        }
        std::string compact;
        for (char c : inside) {
            if (c != ' ' && c != '\n') compact += c;
            if (c == ',') compact += ' ';
        }
        out += compact + "]";
        i = end;
    }
    return out;
}

}  // namespace

Json LevelTree(const std::string& rootName, const std::string& topSprite,
               const std::string& bottomSprite, const std::vector<Bounds>& spots) {
    Json top = Node("Top", 0, kCopyY, kPictureW, kPictureH);
    top["components"] = {{{"type", "Image"}, {"sprite", topSprite}, {"raycast", false}}};
    Json bottom = Node("Bottom", 0, -kCopyY, kPictureW, kPictureH);
    bottom["components"] = {{{"type", "Image"}, {"sprite", bottomSprite}, {"raycast", false}}};
    top["children"] = Json::array();
    bottom["children"] = Json::array();
    for (size_t i = 0; i < spots.size(); ++i) {
        const Bounds& s = spots[i];
        // Picture pixels (y down, from the corner) to the copy's frame (y up, from the centre).
        const float x = (s.x0 + s.x1) / 2 - kPictureW / 2.0f;
        const float y = kPictureH / 2.0f - (s.y0 + s.y1) / 2;
        const std::string k = std::to_string(i + 1);
        const Json ring = {{"type", "Image"}, {"sprite", "LvlPre/redCircle"}, {"raycast", true}};
        Json spot = Node("Spot" + k, x, y, s.x1 - s.x0, s.y1 - s.y0);
        spot["components"] = {ring, {{"type", "CirclePreSc"}}};
        bottom["children"].push_back(spot);
        Json twin = Node("Twin" + k, x, y, s.x1 - s.x0, s.y1 - s.y0);
        twin["components"] = {ring, {{"type", "SpotTwinSc"}, {"spot", "Bottom/Spot" + k}}};
        top["children"].push_back(twin);
    }
    Json root = Node(rootName, 0, kRootY, kRootW, kRootH);
    root["components"] = {{{"type", "LvlPicSc"}}};
    root["children"] = {top, bottom};
    return root;
}

std::string LevelTreeText(const Json& tree) {
    return CompactNumberArrays(tree.dump(2)) + "\n";
}

}  // namespace levelgen
