#include <gtest/gtest.h>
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

#include "data/levels.h"
#include "data_test_support.h"
#include "platform/image_file.h"
#include "tools/level_check.h"

namespace {

const std::string kResDir = SPOTDIFF_SOURCE_DIR "/res";

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

bool Mentions(const std::vector<std::string>& problems, const std::string& fragment) {
    for (const std::string& problem : problems) {
        if (problem.find(fragment) != std::string::npos) return true;
    }
    return false;
}

TEST(LevelResources, EveryLevelPassesTheCheck) {
    const levelcheck::AllLevelsResult all = levelcheck::CheckAllLevels(kResDir);
    EXPECT_TRUE(all.problems.empty()) << Joined(all.problems);
    ASSERT_EQ(all.spotCounts.size(), static_cast<size_t>(levels::MAX_LVL_NUM));
    EXPECT_EQ(all.spotCounts.front(), 3);
    EXPECT_GE(all.spotCounts.back(), 7);
}

TEST(LevelResources, MissingLevelFileIsReported) {
    const int missing = levels::MAX_LVL_NUM + 1;
    const levelcheck::LevelResult result = levelcheck::CheckLevel(kResDir, missing);
    EXPECT_TRUE(Mentions(result.problems, levelcheck::LevelName(missing) + ".json cannot be read"))
        << Joined(result.problems);
}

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
        if (!name.ends_with(".png")) {
            EXPECT_EQ(testsupport::ReadFile(fresh), testsupport::ReadFile(stored / name));
            continue;
        }
        const auto a = plat::LoadImage(fresh.string());
        const auto b = plat::LoadImage((stored / name).string());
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
    void SetUp() override {
        std::ifstream file(kResDir + "/LvlPre/Lvl-1.json");
        level_ = nlohmann::json::parse(file);
    }

    static nlohmann::json& At(nlohmann::json& root, const std::string& path) {
        nlohmann::json* node = &root;
        size_t start = 0;
        while (start <= path.size()) {
            const size_t slash = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, slash - start);
            nlohmann::json* next = nullptr;
            for (auto& child : (*node)["children"]) {
                if (child["name"] == name) next = &child;
            }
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
    struct Fault {
        const char* what;
        std::function<void(Json&)> spoil;
        const char* reported;
    };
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
             At(l, "Bottom")["children"].erase(2);
             At(l, "Top")["children"].erase(2);
         },
         "spot count 2"},
        {"root without LvlPicSc", [](Json& l) { l["components"] = Json::array(); },
         "root has no LvlPicSc"},
    };
    {
        const levelcheck::LevelResult intact = levelcheck::CheckLevelJson(level_, 1, kResDir);
        ASSERT_TRUE(intact.problems.empty()) << Joined(intact.problems);
    }
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        Json spoilt = level_;
        fault.spoil(spoilt);
        const levelcheck::LevelResult result = levelcheck::CheckLevelJson(spoilt, 1, kResDir);
        EXPECT_TRUE(Mentions(result.problems, fault.reported)) << Joined(result.problems);
    }
}

}  // namespace
