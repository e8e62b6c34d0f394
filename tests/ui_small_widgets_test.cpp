/*
 * Tests three small widgets: the switch button that recolours its caption with its toggle, the
 * group that hands out captions by child position, and the text helper that writes into the first
 * RichText label it finds. A row of three switches is built from JSON, and callbacks record their
 * order and the caption colour they saw. Enabling a button sets its caption at once but reports
 * its on or off state later, so tests run about half a second of frames before they look at the
 * reports.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine_test_support.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/widgets.h"
#include "ui/son_txt_sc.h"
#include "ui/switch_btn_group_sc.h"
#include "ui/toggle_btn_sc.h"

namespace {

constexpr plat::Color kOn{1, 0, 0, 1};
constexpr plat::Color kOff{0, 0, 1, 1};
// A third colour, so that a caption not yet recoloured can be told from on and off.
constexpr plat::Color kLabel{0.5f, 0.5f, 0.5f, 1};

// One switch button, its caption label one level down.
nlohmann::json SwitchButton(const std::string& name, float x, bool isOn) {
    // offTxtColor has no alpha here and is still expected to equal kOff, so a missing fourth part
    // reads as 1.
    return {{"name", name},
            {"pos", {x, 0, 0}},
            {"size", {240, 100}},
            {"components",
             {{{"type", "Image"}},
              {{"type", "Toggle"}, {"isOn", isOn}},
              {{"type", "ToggleBtnSc"},
               {"onTxtColor", {kOn.r, kOn.g, kOn.b, kOn.a}},
               {"offTxtColor", {kOff.r, kOff.g, kOff.b}}}}},
            {"children",
             {{{"name", "Face"},
               {"children",
                {{{"name", "Caption"},
                  {"components",
                   {{{"type", "RichText"}, {"color", {kLabel.r, kLabel.g, kLabel.b}}}}}}}}}}}};
}

// A row of three switch buttons; the middle one starts on. Callbacks are set
// right after it is built, before the delayed state reports come.
class SwitchRowTest : public testsupport::EngineTest {
  protected:
    SwitchRowTest() { res_.Write("Row.json", RowJson().dump()); }
    static nlohmann::json RowJson() {
        return {{"name", "Row"},
                {"size", {900, 100}},
                {"components", {{{"type", "SwitchBtnGroupSc"}, {"btnNames", {"日", "周", "月"}}}}},
                {"children",
                 {SwitchButton("A", -300, false), SwitchButton("B", 0, true),
                  SwitchButton("C", 300, false)}}};
    }
    void SetUp() override {
        row_ = engine().resources().Instantiate("Row", scene());
        ASSERT_NE(row_, nullptr);
        for (const char* name : {"A", "B", "C"}) Watch(Button(name));
    }

    ToggleBtnSc& Button(const std::string& name) {
        return *row_->Find(name)->GetComponent<ToggleBtnSc>();
    }
    plat::Toggle& ToggleOf(const std::string& name) {
        return *row_->Find(name)->GetComponent<plat::Toggle>();
    }
    std::string Caption(const std::string& name) { return Button(name).mText->text(); }
    // Records "on A" / "off A" with the caption's colour at the time of the call.
    void Watch(ToggleBtnSc& button) {
        // Copied into both lambdas, since the button keeps them after this function has returned.
        const std::string name = button.node().name();
        button.onIsOn = [this, name](ToggleBtnSc& b) {
            calls_.push_back("on " + name);
            coloursAtCall_.push_back(b.mText->color());
        };
        button.onIsOff = [this, name](ToggleBtnSc& b) {
            calls_.push_back("off " + name);
            coloursAtCall_.push_back(b.mText->color());
        };
    }
    void Tap(const plat::Node& node) { engine().input().Tap(node.WorldRect().Center()); }
    // Cuts down to whole frames and adds one, so the time run is not short of the time asked for:
    // with a kFrame of 0.125, 0.5 s gives 5 frames.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame) + 1); }

    plat::Node* row_ = nullptr;
    std::vector<std::string> calls_;
    // Runs parallel to calls_, with one colour per recorded call.
    std::vector<plat::Color> coloursAtCall_;
};

TEST_F(SwitchRowTest, CaptionsFollowChildOrderAndMoveWithTheButton) {
    EXPECT_EQ(Caption("A"), "日");
    EXPECT_EQ(Caption("B"), "周");
    EXPECT_EQ(Caption("C"), "月");
    EXPECT_EQ(&Button("A").mText->node(), row_->Find("A/Face/Caption"));

    // Only the order changes here; C keeps its caption until the row is switched off and on. The
    // order is then C, A, B, so these get the first, second and third name.
    row_->Find("C")->SetSiblingIndex(0);
    EXPECT_EQ(Caption("C"), "月");  // taken only when enabled
    row_->SetActive(false).SetActive(true);
    EXPECT_EQ(Caption("C"), "日");
    EXPECT_EQ(Caption("A"), "周");
    EXPECT_EQ(Caption("B"), "月");
}

TEST_F(SwitchRowTest, EnablingReportsTheStateOnceOneDelayedFrameLater) {
    Frames(1);
    EXPECT_TRUE(calls_.empty());
    Seconds(0.5);
    EXPECT_EQ(calls_, (std::vector<std::string>{"off A", "on B", "off C"}));
    // Each callback ran before its colour was applied.
    for (const plat::Color colour : coloursAtCall_) EXPECT_EQ(colour, kLabel);
    EXPECT_EQ(Button("A").mText->color(), kOff);
    EXPECT_EQ(Button("B").mText->color(), kOn);

    // The state at the moment of the report, not at enabling.
    calls_.clear();
    // Enabling schedules a report and SetIsOn calls back at once, hence two entries. A state
    // stored at enabling would have made the second one "on B".
    row_->Find("B")->SetActive(false).SetActive(true);
    ToggleOf("B").SetIsOn(false);
    Seconds(0.5);
    EXPECT_EQ(calls_, (std::vector<std::string>{"off B", "off B"}));
}

TEST_F(SwitchRowTest, TapsFlipTheToggleAndRecolourAfterTheCallback) {
    Seconds(0.5);
    calls_.clear();
    coloursAtCall_.clear();
    // The buttons change independently: switching A on is not tied to B. Each callback still sees
    // the old colour, kOn for B and kOff for A.
    Tap(*row_->Find("B"));
    Tap(*row_->Find("A"));
    EXPECT_EQ(calls_, (std::vector<std::string>{"off B", "on A"}));
    EXPECT_EQ(coloursAtCall_, (std::vector<plat::Color>{kOn, kOff}));
    EXPECT_EQ(Button("B").mText->color(), kOff);
    EXPECT_EQ(Button("A").mText->color(), kOn);

    // Without callbacks only the colour changes.
    Button("A").onIsOn = nullptr;
    Button("A").onIsOff = nullptr;
    // Takes A, which is on, back to off; calls_ stays at the two entries from above.
    Tap(*row_->Find("A"));
    EXPECT_EQ(calls_.size(), 2u);
    EXPECT_EQ(Button("A").mText->color(), kOff);
    EXPECT_FALSE(ToggleOf("A").isOn());
}

TEST_F(SwitchRowTest, APositionWithoutCaptionFailsBeforeAnythingChanges) {
    Seconds(0.5);
    calls_.clear();
    plat::Node& c = *row_->Find("C");
    c.SetActive(false);
    // C is at position 2 and only two names are left, so its lookup throws when it is enabled. The
    // old text then shows that the caption was not touched.
    row_->GetComponent<SwitchBtnGroupSc>()->btnNames.pop_back();
    Button("C").mText->SetText("旧");
    EXPECT_THROW(c.SetActive(true), std::out_of_range);
    Seconds(0.5);
    EXPECT_EQ(Caption("C"), "旧");
    EXPECT_TRUE(calls_.empty());  // no state report was scheduled
}

TEST_F(SwitchRowTest, ARowResourceShortOfCaptionsBuildsNothing) {
    nlohmann::json row = RowJson();
    row["components"][0]["btnNames"] = {"日"};
    res_.Write("ShortRow.json", row.dump());
    // Compared at the end to show that no half-built row is left in the scene; the exception
    // itself becomes a log line and a null result.
    const std::size_t before = scene().childCount();
    plat::LogCapture log;
    plat::Node* made = nullptr;
    ASSERT_NO_THROW(made = engine().resources().Instantiate("ShortRow", scene()));
    EXPECT_EQ(made, nullptr);
    EXPECT_TRUE(log.Contains("resource ShortRow: creation failed: "));
    EXPECT_EQ(scene().childCount(), before);
}

TEST_F(SwitchRowTest, AButtonDestroyedBeforeItsReportIsSkipped) {
    // A goes while its first report is still pending, B after being enabled once more. B's off
    // callback still writes to calls_, so a late call of either kind would be seen.
    int otherCalls = 0;
    Button("B").onIsOn = [&](ToggleBtnSc&) { ++otherCalls; };
    row_->Find("A")->DestroyImmediate();
    row_->Find("B")->SetActive(false).SetActive(true);
    row_->Find("B")->DestroyImmediate();
    Seconds(0.5);
    EXPECT_EQ(calls_, std::vector<std::string>{"off C"});
    EXPECT_EQ(otherCalls, 0);
}

TEST_F(SwitchRowTest, UpdateViewCallsItsOwnersCallback) {
    ToggleBtnSc& a = Button("A");
    a.UpdateView();  // unset: nothing
    std::vector<ToggleBtnSc*> redrawn;
    a.onUpdateView = [&](ToggleBtnSc& b) { redrawn.push_back(&b); };
    a.UpdateView();
    EXPECT_EQ(redrawn, std::vector<ToggleBtnSc*>{&a});
}

TEST_F(SwitchRowTest, AClonedRowKeepsCaptionsAndColours) {
    plat::Node* copy = engine().resources().Clone(*row_, scene());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<SwitchBtnGroupSc>()->btnNames,
              (std::vector<std::string>{"日", "周", "月"}));
    auto& b = *copy->Find("B")->GetComponent<ToggleBtnSc>();
    EXPECT_EQ(b.mText->text(), "周");
    Seconds(0.5);
    EXPECT_EQ(b.mText->color(), kOn);
}

TEST(SwitchBtnGroupScTest, CarriesItsEditorLabel) {
    EXPECT_EQ(SwitchBtnGroupSc::btnNamesLabel.Name(), "切换按钮的名称");
}

using SonTxtScTest = testsupport::EngineTest;

TEST_F(SonTxtScTest, WritesTheFirstRichTextOnItsNodeOrBelow) {
    // Plain holds a Text, which does not count. Label lies one level deeper than Second but comes
    // first depth-first, so it is the one written.
    plat::Node& holder = scene().AddChild("Holder");
    holder.AddChild("Plain").AddComponent<plat::Text>();
    auto& deep = holder.AddChild("Box").AddChild("Label").AddComponent<plat::RichText>();
    holder.AddChild("Second").AddComponent<plat::RichText>();
    auto& son = holder.AddComponent<SonTxtSc>();
    son.SetTxt("<b>第3关</b>");
    EXPECT_EQ(deep.text(), "<b>第3关</b>");
}

TEST_F(SonTxtScTest, WithoutALabelSetTxtIsLogged) {
    plat::LogCapture log;
    // SetTxt with no label to write to leaves a log line instead of failing.
    auto& son = scene().AddChild("Empty").AddComponent<SonTxtSc>();
    son.SetTxt("无处");
    EXPECT_TRUE(log.Contains("SonTxtSc/SetTxt()/"));
}

}  // namespace
