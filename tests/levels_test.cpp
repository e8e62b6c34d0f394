/*
 * Checks the stored levels three ways: as they stand, against fresh output of the generator, and
 * with deliberate damage. The levelcheck functions return problems as lines of text, so most tests
 * either expect an empty list or search it for a fragment through Mentions, printing the list with
 * Joined on failure. The colour and spot rules are also tried apart from the levels, on plain
 * colours and small pictures drawn in memory. The stored files are only read: generated ones go to
 * a temporary folder, and faults are put into copies of a parsed level.
 */
#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "case_names.h"
#include "data/levels.h"
#include "data_test_support.h"
#include "platform/image_file.h"
#include "tools/level_check.h"

namespace {

// The macro must expand to a string literal, since it is joined to "/res" by literal
// concatenation. The path comes from the build, so the tests do not depend on the working
// directory for it.
const std::string kResDir = SPOTDIFF_SOURCE_DIR "/res";

// Ends each line with a newline, so a failed expectation prints one problem per row; an empty list
// gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Matches a fragment anywhere within a single problem, so expectations can leave out the measured
// figures around it. An empty list mentions nothing.
bool Mentions(const std::vector<std::string>& problems, const std::string& fragment) {
    for (const std::string& problem : problems) {
        if (problem.find(fragment) != std::string::npos) return true;
    }
    return false;
}

TEST(LevelResources, EveryLevelPassesTheCheck) {
    const levelcheck::AllLevelsResult all = levelcheck::CheckAllLevels(kResDir);
    EXPECT_TRUE(all.problems.empty()) << Joined(all.problems);
    // Asserted before front() and back() are called, which must not happen on an empty list.
    ASSERT_EQ(all.spotCounts.size(), static_cast<size_t>(levels::MAX_LVL_NUM));
    EXPECT_EQ(all.spotCounts.front(), 3);
    EXPECT_GE(all.spotCounts.back(), 7);
}

TEST(LevelResources, MissingLevelFileIsReported) {
    // The first number past the last level. The check has to answer with a problem that names the
    // file, not with an exception.
    const int missing = levels::MAX_LVL_NUM + 1;
    const levelcheck::LevelResult result = levelcheck::CheckLevel(kResDir, missing);
    EXPECT_TRUE(Mentions(result.problems, levelcheck::LevelName(missing) + ".json cannot be read"))
        << Joined(result.problems);
}

// Every difference must show to players with any of the three dichromacies, and sit in the
// middle of its ring in both copies (nothing that moved, no ring circling empty wall).
struct LevelCase {
    std::string name;
    int level;
};
using testsupport::PrintTo;

// Levels are numbered from 1 and the last one is included. The list comes from the constant and
// not from the folder, so a level whose file has gone fails its test instead of dropping out of
// the run.
std::vector<LevelCase> EveryLevel() {
    std::vector<LevelCase> cases;
    for (int level = 1; level <= levels::MAX_LVL_NUM; ++level) {
        cases.push_back({"Lvl" + std::to_string(level), level});
    }
    return cases;
}

class EveryEye : public ::testing::TestWithParam<LevelCase> {};

TEST_P(EveryEye, EachDifferenceShowsUnderEveryVisionAndIsCentredInItsRing) {
    const levelcheck::LevelResult result = levelcheck::CheckLevel(kResDir, GetParam().level);
    // Figures must exist for as many spots as were counted, and for at least one; otherwise the
    // loop below could pass with spots left unmeasured, or without running at all.
    ASSERT_EQ(result.spots.size(), static_cast<size_t>(result.spotCount));
    ASSERT_GT(result.spotCount, 0);
    for (size_t i = 0; i < result.spots.size(); ++i) {
        const levelcheck::SpotFigures& spot = result.spots[i];
        // Spots are named from 1 while the figures are indexed from 0, so figure 0 is traced as
        // Spot1.
        SCOPED_TRACE("Spot" + std::to_string(i + 1));
        EXPECT_GT(spot.changedPixels, 0);
        // meanChange runs parallel to kVisions: entry v is the change as seen with vision v. One
        // vision below the threshold is enough to fail the spot, however clear it is to the
        // others.
        for (size_t v = 0; v < levelcheck::kVisions.size(); ++v) {
            EXPECT_GE(spot.meanChange[v], levelcheck::kMinSeenChange)
                << levelcheck::VisionName(levelcheck::kVisions[v]);
        }
        EXPECT_LE(spot.centreOffset, levelcheck::kMaxCentreOffset);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryEye, ::testing::ValuesIn(EveryLevel()),
                         testsupport::CaseName());

// The simulations only move colours: a grey looks the same to every eye.
TEST(SeenColour, GreysStayGrey) {
    // Both ends of the range are included with values between them; the tolerance of 1 leaves room
    // for rounding in the conversion.
    for (int grey : {0, 64, 128, 200, 255}) {
        const std::uint8_t rgb[3] = {std::uint8_t(grey), std::uint8_t(grey), std::uint8_t(grey)};
        for (levelcheck::Vision vision : levelcheck::kVisions) {
            SCOPED_TRACE(levelcheck::VisionName(vision));
            for (int channel : levelcheck::SeenColour(vision, rgb)) EXPECT_NEAR(channel, grey, 1);
        }
    }
}

// Each deficiency through its own matrix: a pure primary is seen as that matrix's column.
TEST(SeenColour, EachDeficiencySeesThePrimariesThroughItsOwnMatrix) {
    using levelcheck::Vision;
    struct Case {
        Vision vision;
        // The colour seen, as red, green and blue channels, when the pure primary of that name is
        // shown.
        std::array<int, 3> red, green, blue;
    };
    const Case cases[] = {
        {Vision::Normal, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
        {Vision::Protanopia, {109, 95, 0}, {255, 229, 0}, {0, 89, 255}},
        {Vision::Deuteranopia, {163, 144, 0}, {239, 214, 58}, {0, 61, 251}},
        {Vision::Tritanopia, {255, 0, 15}, {0, 247, 217}, {0, 107, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(levelcheck::VisionName(c.vision));
        const std::uint8_t primaries[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        // Put in the same order as primaries, so p picks both the input and its expected colour.
        // For Deuteranopia with p = 1, pure green goes in and channel 2 is held against 58.
        const std::array<int, 3>* expected[3] = {&c.red, &c.green, &c.blue};
        for (int p = 0; p < 3; ++p) {
            const std::array<int, 3> seen = levelcheck::SeenColour(c.vision, primaries[p]);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(seen[channel], (*expected[p])[channel], 1) << p << "/" << channel;
        }
    }
}

// Small two-copy pictures on a grey ground, the ring their middle 200 x 200 square (a ring
// at the picture's edge where said): what the spot rules accept and refuse.
struct SpotCase {
    const char* name;
    // Receives two identical grey copies and paints the difference into one or both.
    std::function<void(plat::ImageRgba& top, plat::ImageRgba& bottom)> draw;
    levelcheck::PixelRect ring;
    const char* refused;  // a fragment of the problem, or nullptr when the spot is fair
};

// Paints the half-open rectangle from (x0, y0) up to but not including (x1, y1), fully opaque. The
// colour is 0xRRGGBB and each cast keeps the low byte: 0xE91E63 becomes 233, 30, 99. Nothing is
// clipped here, so callers must keep the rectangle within the picture.
void Fill(plat::ImageRgba& image, int x0, int y0, int x1, int y1, std::uint32_t rgb) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* p = image.Pixel(x, y);
            p[0] = std::uint8_t(rgb >> 16);
            p[1] = std::uint8_t(rgb >> 8);
            p[2] = std::uint8_t(rgb);
            p[3] = 255;
        }
    }
}

class SpotRules : public ::testing::TestWithParam<SpotCase> {};

TEST_P(SpotRules, AcceptOrRefuse) {
    const SpotCase& c = GetParam();
    plat::ImageRgba top = plat::MakeImage(300, 300);
    Fill(top, 0, 0, 300, 300, 0x9E9E9E);
    // Copied after the ground is filled and before the case draws, so the copies differ only by
    // what the case paints.
    plat::ImageRgba bottom = top;
    c.draw(top, bottom);
    const levelcheck::SpotFigures figures = levelcheck::MeasureSpot(top, bottom, c.ring);
    const std::vector<std::string> problems = levelcheck::SpotProblems(figures, "Spot1");
    if (c.refused == nullptr) {
        EXPECT_TRUE(problems.empty()) << Joined(problems);
    } else {
        // One matching problem is enough; a case may raise others besides the one it names.
        EXPECT_TRUE(Mentions(problems, c.refused)) << Joined(problems);
    }
}

// Left, top, right and bottom: 250 - 50 gives the 200 pixel sides, and the centre is (150, 150).
constexpr levelcheck::PixelRect kMiddle{50, 50, 250, 250};
// Level 5's old bow: a pink that turned green, both of much the same lightness.
constexpr std::uint32_t kPink = 0xE91E63, kGreen = 0x43A047;

// A square from 120 to 180 has its middle at 150, exactly the ring's, so those cases turn on
// colour alone. OffCentre spans 60 to 120 across, its middle at 90, 60 pixels from the ring's.
// AtThePictureEdge is further out, 30 against a ring middle of 100, yet must be accepted because
// its ring touches the picture's edge.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpotRules,
    ::testing::Values(
        SpotCase{"Removed", [](auto& top, auto&) { Fill(top, 120, 120, 180, 180, kPink); }, kMiddle,
                 nullptr},
        SpotCase{"Lightened",
                 [](auto& top, auto& bottom) {
                     Fill(top, 120, 120, 180, 180, kPink);
                     Fill(bottom, 120, 120, 180, 180, 0xFCE4EC);
                 },
                 kMiddle, nullptr},
        SpotCase{"HueAlone",
                 [](auto& top, auto& bottom) {
                     // The same square as in Lightened, so size and position cannot be the cause
                     // of the refusal; only the pair of colours differs.
                     Fill(top, 120, 120, 180, 180, kPink);
                     Fill(bottom, 120, 120, 180, 180, kGreen);
                 },
                 kMiddle, "under deuteranopia its change is"},
        SpotCase{"OffCentre", [](auto& top, auto&) { Fill(top, 60, 120, 120, 180, kPink); },
                 kMiddle, "not centred in its ring"},
        SpotCase{"Moved",
                 [](auto& top, auto& bottom) {
                     // The two squares together span 60 to 240, whose middle is 150 like the
                     // ring's. The case must still be refused, so centring cannot be judged from
                     // the joint extent of the changes alone.
                     Fill(top, 60, 120, 120, 180, kPink);
                     Fill(bottom, 180, 120, 240, 180, kPink);
                 },
                 kMiddle, "not centred in its ring"},
        SpotCase{"AtThePictureEdge", [](auto& top, auto&) { Fill(top, 0, 120, 60, 180, kPink); },
                 levelcheck::PixelRect{0, 50, 200, 250}, nullptr}),
    testsupport::CaseName());

// Collects bare names from one folder without descending into subfolders. The set makes the
// comparison independent of the order in which the file system lists entries.
std::set<std::string> FileNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The stored levels are what the generator makes from its scenes: the node trees to the
// byte, the pictures to the pixel, and not a file more or less (a level past the count,
// or a scene that no longer matches its stored level, shows here).
TEST(LevelResources, TheGeneratorMakesTheStoredLevels) {
    const testsupport::TempFolder made;
    std::filesystem::create_directories(made.path() / "LvlPre");
    // The log, with errors joined to it, goes beside LvlPre and not into it, so it is not counted
    // among the generated files. It is printed when the command fails.
    const std::string command =
        SPOTDIFF_BINARY_DIR "/levelgen " + made.root() + " >" + made.File("log") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << testsupport::ReadFile(made.File("log"));

    const std::filesystem::path stored = kResDir + "/LvlPre";
    const std::set<std::string> names = FileNames(made.path() / "LvlPre");
    EXPECT_EQ(names, FileNames(stored));
    EXPECT_EQ(names.size(),
              3u * levels::MAX_LVL_NUM + 1);  // two pictures and a tree each, the ring
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::filesystem::path fresh = made.path() / "LvlPre" / name;
        // Pictures are compared decoded, because the same pixels can be compressed into different
        // PNG bytes; other files must match byte for byte.
        if (!name.ends_with(".png")) {
            EXPECT_EQ(testsupport::ReadFile(fresh), testsupport::ReadFile(stored / name));
            continue;
        }
        const auto a = plat::LoadImage(fresh.string());
        const auto b = plat::LoadImage((stored / name).string());
        // Both must have loaded before they are dereferenced. Width and height are compared as
        // well as the pixels, since equal bytes could belong to pictures of different shapes.
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->w, b->w);
        EXPECT_EQ(a->h, b->h);
        EXPECT_TRUE(a->rgba == b->rgba);
    }
}

// The check must catch what a hand edit of a level or a generator fault would bring in.
// Each case spoils a copy of level 1 (3 spots: the sun, the roof, the sheep).
class LevelCheckFaults : public ::testing::Test {
  protected:
    // Parsed afresh for each test. A file that cannot be parsed throws here, which fails the test
    // before its body runs.
    void SetUp() override {
        std::ifstream file(kResDir + "/LvlPre/Lvl-1.json");
        level_ = nlohmann::json::parse(file);
    }

    // Follows child names down from the root, whose own name is not part of the path, and returns
    // a reference into the tree, so assigning to the result edits root itself. For "Bottom/Spot1"
    // the first pass takes "Bottom" and sets start to 7; the second finds no slash, takes "Spot1"
    // and sets start to 13, past the length of 12, which ends the loop.
    static nlohmann::json& At(nlohmann::json& root, const std::string& path) {
        nlohmann::json* node = &root;
        size_t start = 0;
        while (start <= path.size()) {
            // find gives npos for the last name; min turns that into the end of the path.
            const size_t slash = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, slash - start);
            nlohmann::json* next = nullptr;
            for (auto& child : (*node)["children"]) {
                if (child["name"] == name) next = &child;
            }
            // A mistyped path, or a node renamed in the level, stops the test here instead of
            // leaving a fault that spoils nothing.
            if (next == nullptr) throw std::runtime_error("no node " + path);
            node = next;
            start = slash + 1;
        }
        return *node;
    }

    nlohmann::json level_;
};

TEST_F(LevelCheckFaults, EachFaultIsReported) {
    using Json = nlohmann::json;
    // One edit to the tree and a fragment of the problem it must raise. The edits reach components
    // and children by position, so they rely on the order in which level 1 stores them.
    struct Fault {
        const char* what;
        std::function<void(Json&)> spoil;
        const char* reported;
    };
    // Serves two faults, since one move must be reported from both sides: the ring now holds too
    // little change, and the change it left lies in no ring.
    auto moveSpot1Away = [](Json& l) { At(l, "Bottom/Spot1")["pos"] = {-380, -240, 0}; };
    const Fault faults[] = {
        {"spot off its difference", moveSpot1Away, "Spot1: the copies differ in only"},
        {"difference left uncovered", moveSpot1Away, "pixels outside every spot"},
        {"spots overlap",
         [](Json& l) { At(l, "Bottom/Spot2")["pos"] = At(l, "Bottom/Spot1")["pos"]; },
         "Spot2 overlaps Spot1"},
        {"tap area too small",
         [](Json& l) {
             At(l, "Bottom/Spot3")["size"] = {100, 100};
         },
         "Spot3 is smaller than the minimum tap area"},
        {"spot leaves the copy", [](Json& l) { At(l, "Bottom/Spot1")["pos"][0] = 480; },
         "Spot1 lies outside the Bottom copy"},
        {"twin elsewhere", [](Json& l) { At(l, "Top/Twin2")["pos"][1] = 60; },
         "Twin2 does not cover the same place"},
        {"twin forwards to another spot",
         [](Json& l) { At(l, "Top/Twin1")["components"][1]["spot"] = "Bottom/Spot2"; },
         "Twin1 needs a SpotTwinSc"},
        {"spot without CirclePreSc", [](Json& l) { At(l, "Bottom/Spot2")["components"].erase(1); },
         "Spot2 has no CirclePreSc"},
        {"spot inactive at start", [](Json& l) { At(l, "Bottom/Spot1")["active"] = false; },
         "Spot1 must be active"},
        {"picture catches taps", [](Json& l) { At(l, "Top")["components"][0]["raycast"] = true; },
         "Top picture must have raycast false"},
        {"picture missing",
         [](Json& l) { At(l, "Bottom")["components"][0]["sprite"] = "LvlPre/none"; },
         "Bottom sprite \"LvlPre/none\" cannot be read"},
        {"too few spots",
         [](Json& l) {
             // The third child goes from both copies, so the remaining spots and twins still pair
             // up and the count, 3 less 1, is what is wrong.
             At(l, "Bottom")["children"].erase(2);
             At(l, "Top")["children"].erase(2);
         },
         "spot count 2"},
        {"root without LvlPicSc", [](Json& l) { l["components"] = Json::array(); },
         "root has no LvlPicSc"},
    };
    {
        // The unspoilt level must pass first; otherwise a problem already in it could be taken for
        // the report of a fault.
        const levelcheck::LevelResult intact = levelcheck::CheckLevelJson(level_, 1, kResDir);
        ASSERT_TRUE(intact.problems.empty()) << Joined(intact.problems);
    }
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        // A fresh copy for each fault, so that edits do not pile up from one case to the next.
        Json spoilt = level_;
        fault.spoil(spoilt);
        const levelcheck::LevelResult result = levelcheck::CheckLevelJson(spoilt, 1, kResDir);
        EXPECT_TRUE(Mentions(result.problems, fault.reported)) << Joined(result.problems);
    }
}

}  // namespace
