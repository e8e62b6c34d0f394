#pragma once
// Fixtures of the UI and start-up tests: a resource folder holding the game's
// own framework resources plus a test's extra files, an engine on the manual
// clock with the start-up scene's UI (without its entry node), taps at nodes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/pool.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "temp_folder.h"
#include "ui/ui_mgr.h"

namespace uitest {

inline std::filesystem::path SourceRes() {
    return std::filesystem::path(SPOTDIFF_SOURCE_DIR) / "res";
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A resource folder of the test's own holding copies of res/Scenes and
// res/Vantle; removed afterwards.
class ResFolder : public testsupport::TempFolder {
  public:
    ResFolder() {
        for (const char* part : {"Scenes", "Vantle"})
            std::filesystem::copy(SourceRes() / part, path() / part,
                                  std::filesystem::copy_options::recursive);
    }
    using TempFolder::Write;
    void Write(const std::string& relative, const nlohmann::json& tree) const {
        Write(relative, tree.dump(2));
    }
};

// The start-up scene without its entry node: the UI root, its layers and the UI pool.
inline nlohmann::json UiOnlyScene() {
    nlohmann::json scene = nlohmann::json::parse(ReadText(SourceRes() / "Scenes/Main.json"));
    auto& children = scene["children"];
    for (auto it = children.begin(); it != children.end(); ++it)
        if ((*it)["name"] == "Main") {
            children.erase(it);
            break;
        }
    return scene;
}

// Time moves only with Frames(); the panel manager goes with the engine.
class UiTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 64;  // exact in binary: sums stay exact

    UiTest() { res_.Write("Scenes/UiTest.json", UiOnlyScene()); }
    ~UiTest() override { plat::Time::setTimeScale(1); }

    // Resources are read on first use, so a test may still write its own here.
    void SetUp() override {
        engine_ = std::make_unique<plat::Engine>(res_.root(), true);
        plat::Random::Seed(7);
        ASSERT_TRUE(engine_->LoadScene("Scenes/UiTest"));
    }

    plat::Engine& engine() { return *engine_; }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine_->Step(kFrame);
    }
    // Frames covering `seconds` (rounded up to whole frames).
    void Seconds(double seconds) {
        int frames = 0;
        while (frames * kFrame < seconds) ++frames;
        Frames(frames);
    }
    // A tap at the node's world centre, through hit testing and tap dispatch.
    void Tap(const plat::Node& node) { engine_->input().Tap(node.WorldRect().Center()); }

    plat::Node& Canvas() { return *engine_->FindNode("Canvas"); }
    plat::Node& DialogLayer() { return *Canvas().Find("DialogUI"); }
    plat::Node& NormalLayer() { return *Canvas().Find("UINormal"); }
    plat::ObjectPool& UiPool() { return *engine_->pools().Get(UIMgr::UI_POOL_NAME); }

    ResFolder res_;
    std::unique_ptr<plat::Engine> engine_;
};

}  // namespace uitest
