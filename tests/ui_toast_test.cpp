/*
 * Tests the passing effects drawn over the UI: the plain and rich text toasts and the fade to
 * black. Each is started by a static Show, found among the canvas's children, followed on the
 * manual clock and expected back in the UI pool when its time is up. Times are picked to fall
 * shortly before or after a change, with whole frames of 1/64 s in mind.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/log.h"
#include "platform/widgets.h"
#include "ui/black_scrn_eff_sc.h"
#include "ui/tip_word_sc.h"
#include "ui_test_support.h"

namespace {

class ToastTest : public uitest::UiTest {
  protected:
    // The toasts under the UI root, in child order.
    std::vector<plat::Node*> Toasts(const char* item = "TipWordText") {
        std::vector<plat::Node*> found;
        // Looks at direct children only, so a node handed back to the pool, which hangs under the
        // pool's own node, is not found.
        for (plat::Node* n : Canvas().Children())
            if (n->name() == item && n->activeSelf()) found.push_back(n);
        return found;
    }
};

TEST_F(ToastTest, RisesThreeHundredThenGoesBackToThePool) {
    TipWordTextSc::Show("今日广告次数达上限", 2.2f);
    auto toasts = Toasts();
    ASSERT_EQ(toasts.size(), 1u);
    plat::Node& toast = *toasts[0];
    EXPECT_EQ(toast.siblingIndex() + 1,
              static_cast<int>(Canvas().childCount()));  // above the panels
    EXPECT_EQ(toast.GetComponent<plat::Text>()->text(), "今日广告次数达上限");
    EXPECT_LE(std::abs(toast.localPosition().x), 5.0f);
    EXPECT_FLOAT_EQ(toast.localPosition().y, 0);

    // 135 frames, about 2.11 s: just short of the 2.2 s, so the toast is high up but still
    // showing. The 10 frames after that bring it to about 2.27 s, past the end.
    Seconds(2.1);
    EXPECT_GT(toast.localPosition().y, 250);
    EXPECT_TRUE(toast.activeSelf());
    Seconds(0.15);
    EXPECT_FALSE(toast.activeSelf());
    EXPECT_EQ(toast.parent(), &UiPool().node());
    EXPECT_EQ(UiPool().FreeCount("TipWordText"), 1u);

    TipWordTextSc::Show("广告还没准备好", 2.2f);  // reuses the pooled node
    ASSERT_EQ(Toasts().size(), 1u);
    EXPECT_EQ(Toasts()[0], &toast);
    EXPECT_FLOAT_EQ(toast.localPosition().y, 0);
}

TEST_F(ToastTest, TwoAtOnceRunOnTheirOwnTimers) {
    TipWordTextSc::Show("一", 1.0f);
    Seconds(0.5);
    TipWordTextSc::Show("二", 1.0f);
    auto toasts = Toasts();
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_NE(toasts[0], toasts[1]);
    EXPECT_NE(toasts[0]->localPosition().x, toasts[1]->localPosition().x);

    // The first toast is now about 1.11 s old and gone, the second only 0.61 s.
    Seconds(0.6);
    ASSERT_EQ(Toasts().size(), 1u);
    EXPECT_EQ(Toasts()[0], toasts[1]);
    Seconds(0.5);
    EXPECT_TRUE(Toasts().empty());
    EXPECT_EQ(UiPool().FreeCount("TipWordText"), 2u);
}

TEST_F(ToastTest, RichTextToastUsesItsOwnItem) {
    TipWordSc::Show("<color=#FF0000>红</color>", 1.0f);
    auto toasts = Toasts("TipWord");
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->GetComponent<plat::RichText>()->text(), "<color=#FF0000>红</color>");
    Seconds(1.1);
    EXPECT_EQ(UiPool().FreeCount("TipWord"), 1u);
}

class ScreenFadeTest : public ToastTest {
  protected:
    // darkestAct is static and would outlive the test, while its lambda may refer to the test's
    // locals.
    void TearDown() override { BlackScrnEffSc::darkestAct = nullptr; }
};

TEST_F(ScreenFadeTest, FadesToBlackRunsTheDarkestActAndFadesBack) {
    std::vector<float> alphaAtDarkest;
    // Captured by reference and filled in after Show; the act runs only in a later frame, when the
    // pointer is set.
    plat::Image* image = nullptr;
    BlackScrnEffSc::darkestAct = [&] { alphaAtDarkest.push_back(image->color().a); };
    BlackScrnEffSc::Show();
    auto fades = Toasts("BlackScreenEff");
    ASSERT_EQ(fades.size(), 1u);
    image = fades[0]->GetComponent<plat::Image>();
    EXPECT_EQ(image->color(), (plat::Color{0, 0, 0, 0}));

    Seconds(0.5);
    EXPECT_GT(image->color().a, 0);
    EXPECT_TRUE(alphaAtDarkest.empty());
    // 68 frames in all, about 1.06 s: the darkest point has passed, and the act saw an alpha of
    // exactly 1.
    Seconds(0.55);
    EXPECT_EQ(alphaAtDarkest, std::vector<float>{1.0f});
    Seconds(1.0);
    EXPECT_FALSE(fades[0]->activeSelf());
    EXPECT_FLOAT_EQ(image->color().a, 0);
    // The act serves one fade only; the second Show below must not run it again.
    EXPECT_FALSE(BlackScrnEffSc::darkestAct);
    EXPECT_EQ(UiPool().FreeCount("BlackScreenEff"), 1u);

    BlackScrnEffSc::Show();  // again from the pool, without a darkest act
    EXPECT_EQ(Toasts("BlackScreenEff"), fades);
    EXPECT_FLOAT_EQ(image->color().a, 0);
    Seconds(2.1);
    EXPECT_EQ(alphaAtDarkest.size(), 1u);
    EXPECT_EQ(UiPool().FreeCount("BlackScreenEff"), 1u);
}

// The exception must end up in the log and not stop the fade, or the screen would stay black and
// the node would never return to the pool.
TEST_F(ScreenFadeTest, FailingDarkestActStillClearsTheScreen) {
    plat::LogCapture log;
    BlackScrnEffSc::darkestAct = [] { throw std::runtime_error("scene swap failed"); };
    BlackScrnEffSc::Show();
    Seconds(2.1);
    EXPECT_TRUE(log.Contains("scene swap failed"));
    EXPECT_TRUE(Toasts("BlackScreenEff").empty());
    EXPECT_EQ(UiPool().FreeCount("BlackScreenEff"), 1u);
}

}  // namespace
