// Drawing, the headless host, the script runner and the spotdiff executable,
// all on the test scene res/Test/Hello. No display is needed.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/script.h"
#include "data/levels.h"
#include "platform/engine.h"
#include "platform/host.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/renderer.h"
#include "platform/widgets.h"
#include "temp_folder.h"

namespace {

using plat::Host;
using plat::ImageRgba;
using plat::Node;
using plat::Vec2;

using TempFolder = testsupport::TempFolder;

// --- canvas placement ---

TEST(Letterbox, FitsTheCanvasBetweenBlackBars) {
    // Gives the output size, then the scale and the left and top margins that Fit must find for
    // it. The scale is the smaller of w / 1080 and h / 1920, so the canvas fits whole and the
    // spare length is split evenly between two bars.
    struct Case {
        int w, h;
        float scale, left, top;
    };
    // For a square output the height decides: 1000 / 1920 is about 0.521, less than 1000 / 1080.
    // The canvas is then 562.5 pixels wide, which leaves 218.75 on either side. In the 1080x2400
    // case the width decides, and (2400 - 1920) / 2 gives bars of 240.
    const float squareScale = 1000.0f / 1920;
    const Case cases[] = {
        {1080, 1920, 1, 0, 0},                                          // the design size
        {540, 960, 0.5f, 0, 0},                                         // the window's size
        {1000, 1000, squareScale, (1000 - 1080 * squareScale) / 2, 0},  // bars left and right
        {1080, 2400, 1, 0, 240},                                        // bars above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const plat::Letterbox box = plat::Letterbox::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        EXPECT_NEAR(box.left, c.left, 1e-3);
        EXPECT_NEAR(box.top, c.top, 1e-3);
        // The design origin is the output's centre; y runs up in design, down in output.
        const Vec2 centre = box.ToOutput({0, 0});
        EXPECT_NEAR(centre.x, c.w / 2.0f, 1e-3);
        EXPECT_NEAR(centre.y, c.h / 2.0f, 1e-3);
        const Vec2 topLeft = box.ToOutput({-540, 960});
        EXPECT_NEAR(topLeft.x, c.left, 1e-3);
        EXPECT_NEAR(topLeft.y, c.top, 1e-3);
        // Going to the output and back must return the same point, also for corners and fractions.
        // The tolerance is ten times that of the one-way checks, because the rounding of two
        // conversions adds up.
        for (const Vec2 p : {Vec2{0, 0}, Vec2{-540, 960}, Vec2{540, -960}, Vec2{123.5f, -77.25f}}) {
            const Vec2 back = box.ToDesign(box.ToOutput(p));
            EXPECT_NEAR(back.x, p.x, 1e-2);
            EXPECT_NEAR(back.y, p.y, 1e-2);
        }
    }
}

// --- rich-text markup ---

TEST(Markup, SplitsColourAndBoldRuns) {
    // The base colour is half transparent on purpose: the expected red keeps the alpha 0.5, which
    // shows that a colour tag replaces red, green and blue but leaves the alpha of the base.
    const plat::Color base{0.1f, 0.2f, 0.3f, 0.5f};
    const plat::Color red{1, 0, 0, 0.5f};
    struct Case {
        const char* markup;
        std::vector<plat::TextRun> runs;
    };
    // A tag that is understood vanishes from the text and starts a new run, so
    // "a<color=#FF0000>b</color>c" gives three runs. Tags nest: in the fourth case closing the
    // bold leaves the red in force for "y". The hex digits may be of either case.
    const Case cases[] = {
        {"plain", {{"plain", base, false}}},
        {"a<color=#FF0000>b</color>c", {{"a", base, false}, {"b", red, false}, {"c", base, false}}},
        {"<b>粗</b>细", {{"粗", base, true}, {"细", base, false}}},
        {"<color=#ff0000><b>x</b>y</color>", {{"x", red, true}, {"y", red, false}}},
        // Unknown, malformed and stray tags stay text.
        {"<i>x</i>", {{"<i>x</i>", base, false}}},
        {"<color=#XYZ>x", {{"<color=#XYZ>x", base, false}}},
        {"a</color></b>", {{"a</color></b>", base, false}}},
        {"1 < 2", {{"1 < 2", base, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        const auto runs = plat::ParseMarkup(c.markup, base, false);
        // This has to stop the test on a mismatch, since the loop below indexes both vectors by
        // the same i.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            EXPECT_EQ(runs[i].color, c.runs[i].color);
            EXPECT_EQ(runs[i].bold, c.runs[i].bold);
        }
    }
}

// --- drawing the test scene ---

class HelloScene : public ::testing::Test {
  protected:
    // An ASSERT cannot be used in a constructor, so a scene that fails to load is recorded as a
    // failure and the constructor goes on. The one frame run here counts in the host's figures,
    // and tests that compare frame numbers must allow for it.
    HelloScene() {
        EXPECT_TRUE(engine.LoadScene("Test/Hello"));
        host.RunFrame();
    }
    // A headless host runs frames without drawing them, so the drawing has to be asked for here
    // before the capture. Any change made to the scene shows up in the next call.
    ImageRgba Frame() {
        host.renderer().Draw();
        return host.renderer().Capture();
    }
    // Throws instead of returning null, so a wrong path ends the test with that path in the
    // message and callers can use the reference unchecked.
    Node& At(const std::string& path) {
        Node* node = engine.FindByPath(path);
        if (!node) throw std::runtime_error("test scene lacks " + path);
        return *node;
    }
    // The node must carry a T: the component pointer is dereferenced at once.
    template <class T>
    T& Get(const std::string& path) {
        return *At(path).GetComponent<T>();
    }
    // Pixels of the node's rectangle (the off-screen frame is at design size) that pass.
    static int Count(const ImageRgba& frame, const Node& node,
                     const std::function<bool(const std::uint8_t*, int, int)>& test) {
        // Design y runs up and output y runs down, so the rectangle's top edge, bottom + height,
        // becomes the smaller output y. A rectangle with left -540, bottom -960 and size 1080x1920
        // maps to the corners (0, 0) and (1080, 1920) at design size.
        const plat::Rect r = node.WorldRect();
        const plat::Letterbox box = plat::Letterbox::Fit(frame.w, frame.h);
        const Vec2 a = box.ToOutput({r.left, r.bottom + r.height});
        const Vec2 b = box.ToOutput({r.left + r.width, r.bottom});
        int count = 0;
        // Both ranges are clamped to the frame and exclude their end, so a node that sticks out of
        // the canvas is counted for its visible part and no pixel outside the frame is read.
        for (int y = std::max(0, static_cast<int>(a.y));
             y < std::min(frame.h, static_cast<int>(b.y)); ++y)
            for (int x = std::max(0, static_cast<int>(a.x));
                 x < std::min(frame.w, static_cast<int>(b.x)); ++x)
                if (test(frame.Pixel(x, y), x, y)) ++count;
        return count;
    }
    // Pixels in the label's rectangle that it changes: its ink.
    int Ink(const std::string& path) {
        // Draws the scene twice, with the label and without it, and compares the two frames.
        // Whatever lies behind the label cancels out. The label ends up enabled, whatever it was
        // before.
        auto& label = Get<plat::Label>(path);
        label.SetEnabled(true);
        const ImageRgba with = Frame();
        label.SetEnabled(false);
        const ImageRgba without = Frame();
        label.SetEnabled(true);
        return Count(with, label.node(), [&](const std::uint8_t* p, int x, int y) {
            const std::uint8_t* q = without.Pixel(x, y);
            // The differences of red, green and blue are added up and must exceed 60 of a possible
            // 765, so faint edge pixels do not count as ink. Alpha is not compared.
            return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60;
        });
    }
    // Takes a design point, with the origin at the centre: at design size (-300, -260) becomes
    // pixel (240, 1220). The point must lie inside the frame, as nothing is clamped here. Use the
    // pointer no longer than the frame it was taken from.
    static const std::uint8_t* PixelAt(const ImageRgba& frame, Vec2 design) {
        const Vec2 p = plat::Letterbox::Fit(frame.w, frame.h).ToOutput(design);
        return frame.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Leaves 12 steps of 255 on each channel for rounding and for the scaling of pictures. Alpha
    // is not checked.
    static void ExpectColour(const std::uint8_t* p, int r, int g, int b) {
        EXPECT_NEAR(p[0], r, 12);
        EXPECT_NEAR(p[1], g, 12);
        EXPECT_NEAR(p[2], b, 12);
    }

    // The engine must be declared before the host, which is built on it: members are made in this
    // order and destroyed in reverse. The true selects the manual clock, without which a headless
    // host refuses to start.
    plat::Engine engine{SPOTDIFF_SOURCE_DIR "/res", true};
    Host host{engine, Host::Mode::Headless};
};

TEST_F(HelloScene, ChineseTextIsDrawnWithRealGlyphs) {
    // The title's own pixels are there, in its dark colour.
    const ImageRgba frame = Frame();
    const Node& title = At("Canvas/Title");
    // Counts near-black pixels, whose three channels sum to less than 150. The ink count after it
    // does not look at the colour, so together they show that the label draws and that it draws
    // dark.
    EXPECT_GT(Count(frame, title,
                    [](const std::uint8_t* p, int, int) { return p[0] + p[1] + p[2] < 150; }),
              5000);
    EXPECT_GT(Ink("Canvas/Title"), 5000);

    // Missing glyphs would all be the same box; real ones differ with the character.
    auto& label = Get<plat::Label>("Canvas/Title");
    // Four characters of many strokes are measured against four of a single stroke, at the same
    // size and in the same label. With placeholder boxes both counts would be alike and the factor
    // of 3 would fail. The lower bound of 100 catches a sparse text that is not drawn at all.
    label.SetText("国国国国");
    const int dense = Ink("Canvas/Title");
    label.SetText("一一一一");
    const int sparse = Ink("Canvas/Title");
    EXPECT_GT(sparse, 100);
    EXPECT_GT(dense, 3 * sparse);
}

TEST_F(HelloScene, DrawsPicturesRectanglesMasksInTreeOrder) {
    const ImageRgba frame = Frame();
    // The fixed pixel positions below hold for a frame of design size, where the scale is 1 and
    // there are no bars, so a wrong size ends the test here.
    ASSERT_EQ(frame.w, plat::kDesignWidth);
    ASSERT_EQ(frame.h, plat::kDesignHeight);
    // The background picture, stretched: its top-left pixel is (244, 232, 204).
    ExpectColour(frame.Pixel(1, 1), 244, 232, 204);
    // The button's solid rectangle lies above the background.
    ExpectColour(PixelAt(frame, {-300, -260}), 46, 117, 219);
    // The strip's mask cuts its wider red child off at the strip's edges.
    ExpectColour(PixelAt(frame, {-340, -620}), 230, 77, 51);
    EXPECT_GT(PixelAt(frame, {-400, -620})[1], 150);  // the background again, not red
    // An inactive node draws nothing.
    auto isRed = [](const std::uint8_t* p, int, int) {
        return p[0] > 200 && p[1] < 80 && p[2] < 80;
    };
    EXPECT_EQ(Count(frame, At("Canvas/Hint"), isRed), 0);
    // The same count on the same rectangle now has to find red. That proves the zero above came
    // from the node being inactive and not from a test that could never match.
    At("Canvas/Hint").SetActive(true);
    EXPECT_GT(Count(Frame(), At("Canvas/Hint"), isRed), 100);
    // Alpha blends even an opaque picture; colour modulates it.
    auto& bg = Get<plat::Image>("Canvas/Bg");
    // The expected values follow from blending over black. Red is 244 * 0.5 = 122, green is 232 *
    // 0.5 * 0.5 = 58 with the colour's own half applied as well, and blue is 204 * 0.5 = 102.
    bg.SetColor({1, 0.5f, 1, 0.5f});
    ExpectColour(Frame().Pixel(1, 1), 122, 58, 102);
    // The background must be opaque again before the next check, or the button would shine through
    // it.
    bg.SetColor({1, 1, 1, 1});
    // A later sibling covers an earlier one.
    At("Canvas/Bg").SetAsLastSibling();
    // Where the button was on top, red was 46. A value above 150 means the background now covers
    // it.
    EXPECT_GT(PixelAt(Frame(), {-300, -260})[0], 150);
}

TEST_F(HelloScene, OutputOfAnotherShapeGetsBlackBars) {
    auto square = plat::Renderer::Offscreen(engine, 1000, 1000);
    square->Draw();
    const ImageRgba frame = square->Capture();
    ASSERT_EQ(frame.w, 1000);
    // The canvas is 562.5 pixels wide here and starts at x = 218.75, so x = 10 lies in the left
    // bar, while (500, 10) lies on the canvas just below its top edge.
    const std::uint8_t* bar = frame.Pixel(10, 500);
    EXPECT_EQ(bar[0] + bar[1] + bar[2], 0);
    EXPECT_GT(frame.Pixel(500, 10)[0], 200);  // the canvas reaches the top edge
}

TEST_F(HelloScene, LabelTexturesAreMadeOnceAndDroppedWithTheirLabels) {
    plat::Renderer& renderer = host.renderer();
    // The first draw makes the textures the scene needs, so the counter read after it is the
    // baseline for the unchanged frame.
    Frame();
    const int made = renderer.labelTexturesMade();
    Frame();
    EXPECT_EQ(renderer.labelTexturesMade(), made) << "an unchanged frame makes no texture";

    auto& caption = Get<plat::Label>("Canvas/Btn/Caption");
    // The changes build on one another, so their order matters. The colour step keeps the alpha of
    // 0.5 set by the alpha step, which makes red, green and blue the sole cause of its new
    // texture. The scale step changes the parent button and not the caption, so a texture has to
    // depend on the scale inherited from above too.
    struct Change {
        const char* what;
        std::function<void()> apply;
        int newTextures;
    };
    const Change changes[] = {
        {"same text", [&] { caption.SetText(caption.text()); }, 0},
        {"alpha", [&] { caption.SetAlpha(0.5f); }, 0},
        {"text", [&] { caption.SetText("新的"); }, 1},
        {"font size", [&] { caption.SetFontSize(30); }, 1},
        {"colour",
         [&] {
             caption.SetColor({1, 1, 0, 0.5f});
         },
         1},
        {"scale", [&] { At("Canvas/Btn").SetLocalScale(plat::Vec3::All(1.2f)); }, 1},
        {"bold", [&] { caption.SetBold(true); }, 1},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const int before = renderer.labelTexturesMade();
        c.apply();
        Frame();
        EXPECT_EQ(renderer.labelTexturesMade() - before, c.newTextures);
    }

    // A destroyed label has to give up its cache entry by the next draw. The count must fall by
    // exactly one, so the textures of the remaining labels stay.
    const std::size_t cached = renderer.cachedLabelCount();
    At("Canvas/Title").DestroyImmediate();
    Frame();
    EXPECT_EQ(renderer.cachedLabelCount(), cached - 1);
    EXPECT_EQ(renderer.cachedPictureCount(), 1u) << "the background is loaded once";
}

TEST_F(HelloScene, PicturesNotDrawnAreLetGoBeyondTheSpareBudget) {
    // One level picture after another, as levels are played in turn: only the current
    // one and a few spare ones stay loaded.
    auto& bg = Get<plat::Image>("Canvas/Bg");
    const std::string first = "LvlPre/Lvl-1-top";
    bg.SetSprite(first);
    // Kept from before the round of levels, to be compared byte for byte with the frame drawn
    // after the same picture was dropped and loaded again.
    const ImageRgba firstFrame = Frame();
    // A draw after each change is needed, since a picture set and replaced without a draw between
    // would not be put to use. The round shows two pictures per level, so the first is long out of
    // use at the end.
    for (int level = 1; level <= levels::MAX_LVL_NUM; ++level) {
        for (const char* half : {"-top", "-bottom"}) {
            bg.SetSprite("LvlPre/Lvl-" + std::to_string(level) + half);
            Frame();
        }
    }
    // A 1000x700 picture is 2.8 MB: the drawn one plus two spares.
    EXPECT_LE(host.renderer().cachedPictureCount(), 3u);
    // A picture let go is loaded again, the same.
    bg.SetSprite(first);
    EXPECT_EQ(Frame().rgba, firstFrame.rgba);
}

TEST_F(HelloScene, FontsAreOpenedOncePerSizeAndOnlyInTheWeightUsed) {
    plat::Renderer& renderer = host.renderer();
    auto& caption = Get<plat::Label>("Canvas/Btn/Caption");
    auto& intro = Get<plat::Label>("Canvas/Intro");
    // Each step gives the number of fonts that its draw may open, counted on top of what the steps
    // before it left open. Going back to regular opens nothing, because the regular font of size
    // 41 is still held. The fifth step changes weight and size before a single draw, so regular 43
    // is never wanted and must not be opened. The last step needs bold at 45 beside the regular
    // font already there.
    struct Step {
        const char* what;
        std::function<void()> apply;
        int newOpens;
    };
    const Step steps[] = {
        {"regular at a new size", [&] { caption.SetFontSize(41); }, 1},
        {"the same size again", [&] { caption.SetText("别的"); }, 0},
        {"bold at that size", [&] { caption.SetBold(true); }, 1},
        {"back to regular", [&] { caption.SetBold(false); }, 0},
        {"bold at a new size", [&] { caption.SetBold(true), caption.SetFontSize(43); }, 1},
        {"rich text of one weight", [&] { intro.SetText("只有细字"), intro.SetFontSize(45); }, 1},
        {"rich text with a bold run", [&] { intro.SetText("细<b>粗</b>"); }, 1},
    };
    // Opens the fonts the scene uses to begin with, so that they are not charged to the first
    // step.
    Frame();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = renderer.fontOpens();
        step.apply();
        Frame();
        EXPECT_EQ(renderer.fontOpens() - before, step.newOpens);
    }
    // A label scaled through many sizes, as by a tween, keeps only a few fonts open.
    for (int size = 20; size < 80; ++size) {
        caption.SetFontSize(static_cast<float>(size));
        Frame();
    }
    EXPECT_LE(renderer.openFontCount(), 8u);
    EXPECT_GT(Ink("Canvas/Btn/Caption"), 100) << "a font closed and opened again still draws";
}

TEST_F(HelloScene, HostCountsFramesRunAndDrawn) {
    // Half a second at 60 Hz is 30 frames, and the fixture has already run one.
    host.RunFor(0.5);
    const plat::FrameStats& stats = host.frameStats();
    EXPECT_EQ(stats.framesRun, 31) << "the fixture's first frame and 30 more";
    EXPECT_EQ(stats.framesDrawn, 0) << "headless draws only pictures asked for";
    TempFolder folder;
    ASSERT_TRUE(host.SaveScreenshot(folder.File("shot.png")));
    // Saving a screenshot draws the frame itself, so the count goes from 0 to 1.
    EXPECT_EQ(host.frameStats().framesDrawn, 1);
    EXPECT_GT(host.frameStats().drawSeconds, 0);
    EXPECT_GT(plat::PeakMemoryBytes(), 10u << 20);
}

TEST_F(HelloScene, ScreenshotWritesTheFrameAsPng) {
    TempFolder folder;
    const std::string file = folder.File("shot.png");
    ASSERT_TRUE(host.SaveScreenshot(file));
    // Captures without drawing again, so this is the very frame that the screenshot drew. PNG
    // loses nothing, which is why the pixels must match exactly.
    const ImageRgba frame = host.renderer().Capture();
    const auto saved = plat::LoadImage(file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->w, frame.w);
    EXPECT_EQ(saved->h, frame.h);
    EXPECT_EQ(saved->rgba, frame.rgba);
    EXPECT_FALSE(host.SaveScreenshot(folder.File("no/such/folder/shot.png")));
}

// Root may write into any folder; while this lives, the thread that made it may not.
class NoWriteOverride {
  public:
    // Clears one bit in the effective set. CAP_DAC_OVERRIDE is below 32, so it lies in the first
    // of the two data words. For an ordinary user the bit is already clear and nothing changes.
    NoWriteOverride() {
        if (!Capabilities(SYS_capget)) return;
        saved_ = data_[0].effective;
        data_[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        Capabilities(SYS_capset);
    }
    // The permitted set was left alone, and that is what lets the capability be raised again.
    ~NoWriteOverride() {
        data_[0].effective = saved_;
        Capabilities(SYS_capset);
    }
    NoWriteOverride(const NoWriteOverride&) = delete;
    NoWriteOverride& operator=(const NoWriteOverride&) = delete;

  private:
    // Both calls take the same two arguments: capget fills data_ and capset applies it. That lets
    // the constructor read, change one bit and write the rest back as it was.
    bool Capabilities(long call) { return ::syscall(call, &header_, data_) == 0; }
    // Version 3 describes capabilities as 64 bits, spread over two data structures, so data_ must
    // have two elements. The pid 0 means the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data_[2]{};
    unsigned saved_ = 0;
};

// The file-size limit makes a write fail part-way, as a full disk does.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // A write past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write returns the error EFBIG instead, so it must be ignored before
        // the limit is lowered.
        handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = old_;
        // Lowers just the soft limit. The hard limit stays, so the destructor can raise the soft
        // one again without special rights. The limit holds for the whole process, including files
        // the test itself writes.
        tight.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &tight);
    }
    // Undoes the constructor's steps in reverse: the limit goes first, so there is no moment with
    // a tight limit and the deadly default handler.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit old_{};
    void (*handler_)(int) = nullptr;
};

// Reads the file unchanged, without newline translation. A file that cannot be opened gives an
// empty string, not an error.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every way the file can fail is an error naming the file and the reason, and a picture
// cut off part-way never lies under the name asked for.
TEST_F(HelloScene, AScreenshotThatCannotBeWrittenIsAnError) {
    TempFolder folder;
    const std::string earlier = folder.File("earlier.png");
    ASSERT_TRUE(host.SaveScreenshot(earlier));
    const std::string earlierBytes = FileBytes(earlier);
    // Its owner may list and enter this folder but not create files in it. Root would pass the
    // permission check all the same, which is why this case also holds a NoWriteOverride.
    const std::filesystem::path locked = folder.path() / "locked";
    std::filesystem::create_directory(locked);
    std::filesystem::permissions(
        locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // The pointer holds nothing but its deleter, which a shared_ptr runs even for null when it was
    // given one. The injected close error therefore ends with the case and cannot leak into the
    // next.
    const auto lostAtClose = [] {
        plat::FailPngCloseForTest(EIO);
        return std::shared_ptr<void>(nullptr, [](void*) { plat::FailPngCloseForTest(0); });
    };
    // The reason is the system's text for the error number. The condition is a function, so its
    // effect begins just before the write and not when the table is built. shared_ptr<void> can
    // hold any kind of guard and still runs the right destructor; a null one means no special
    // condition.
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
        std::function<std::shared_ptr<void>()> condition;  // held while it is written
    };
    const Case cases[] = {
        {"a full device", "/dev/full", "No space left on device", [] { return nullptr; }},
        {"a folder that may not be written", (locked / "shot.png").string(), "Permission denied",
         [] { return std::make_shared<NoWriteOverride>(); }},
        {"a folder that does not exist", folder.File("no/such/shot.png"),
         "No such file or directory", [] { return nullptr; }},
        {"a disk full part-way over an earlier picture", earlier, "File too large",
         [] { return std::make_shared<FileSizeLimit>(4096); }},
        {"a lost write told at close, over an earlier picture", earlier, "Input/output error",
         lostAtClose},
        {"a lost write told at close, to a device", "/dev/null", "Input/output error", lostAtClose},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::LogCapture log;
        // Starts as true, so the check below passes only if the call itself reports the failure.
        bool saved = true;
        {
            // The guard must be named and live in its own block: it lasts through the write and is
            // gone before the checks. A file-size limit still in force could otherwise cut off the
            // test's own output.
            const auto condition = c.condition();
            saved = host.SaveScreenshot(c.path);
        }
        EXPECT_FALSE(saved);
        EXPECT_TRUE(log.Contains("image_file: cannot write " + c.path + ": " + c.reason))
            << ::testing::PrintToString(log.Texts());
    }
    // Two cases aimed at this file and failed, so its bytes must still be those of the first save.
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing a whole PNG.
    EXPECT_TRUE(FileBytes(earlier) == earlierBytes) << "the earlier picture is whole";
    std::vector<std::string> files;
    // Looks into subfolders as well, so a temporary file left under any name is found, also one in
    // the locked folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        if (!entry.is_directory()) files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"earlier.png"}) << "nothing left half-written";
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

// --- the host ---

class NotificationProbe : public plat::Component {
    // Records the notifications in the order they come, so a test can check both their number and
    // their sequence. Repeated calls are kept, not merged, since duplicates are what the tests
    // look for.
    SPOT_COMPONENT(NotificationProbe)
  public:
    void OnAppPause(bool paused) override { pauses.push_back(paused); }
    void OnAppQuit() override { ++quits; }
    std::vector<bool> pauses;
    int quits = 0;
};

TEST_F(HelloScene, HostSendsEachPauseChangeAndQuitOnce) {
    auto& probe = At("Canvas").AddComponent<NotificationProbe>();
    host.SetPaused(true);
    host.SetPaused(true);
    host.SetPaused(false);
    host.SetPaused(false);
    // Four calls but two changes: setting the state it already has must send nothing.
    EXPECT_EQ(probe.pauses, (std::vector<bool>{true, false}));
    host.Quit();
    host.Quit();
    EXPECT_EQ(probe.quits, 1);
    EXPECT_TRUE(host.quitRequested());
    const int frames = engine.frameCount();
    host.RunFor(1);
    EXPECT_EQ(engine.frameCount(), frames) << "no frames after a quit";
}

// Fails in every frame call, like a view with a bug.
class FailingFrameProbe : public NotificationProbe {
    SPOT_COMPONENT(FailingFrameProbe)
  public:
    void OnFrame() override { throw std::runtime_error("a view with a bug"); }
};

// The half second must still run its full 30 frames although OnFrame throws in them, and the
// exception must not get out of RunFor.
TEST_F(HelloScene, AFailingFrameCallCostsNeitherFramesNorTheQuit) {
    auto& probe = At("Canvas").AddComponent<FailingFrameProbe>();
    const int frames = engine.frameCount();
    EXPECT_NO_THROW(host.RunFor(0.5));
    EXPECT_EQ(engine.frameCount(), frames + 30);
    host.Quit();
    EXPECT_EQ(probe.quits, 1);
}

TEST(HostSetup, AnErrorUnwindingPastTheHostStillQuits) {
    plat::Engine engine(SPOTDIFF_SOURCE_DIR "/res", true);
    // The engine is declared outside the host's block, so the probe outlives the host and can be
    // read after the host's destructor has run.
    auto& probe = engine.sceneRoot().AddChild("N").AddComponent<NotificationProbe>();
    EXPECT_THROW(
        {
            Host host(engine, Host::Mode::Headless);
            host.RunFrame();
            throw std::runtime_error("an error nobody catches in the frame loop");
        },
        std::runtime_error);
    // Nobody called Quit, so this one notice came from the host being destroyed while an exception
    // was in flight. The normal end of the block below must leave the count at 1.
    EXPECT_EQ(probe.quits, 1);
    // A host that simply goes away leaves the quit to its owner.
    { Host host(engine, Host::Mode::Headless); }
    EXPECT_EQ(probe.quits, 1);
}

TEST(HostSetup, HeadlessNeedsTheManualClock) {
    // The false selects the engine's own clock, and the host must refuse it when it is
    // constructed, before any frame.
    plat::Engine engine(SPOTDIFF_SOURCE_DIR "/res", false);
    EXPECT_THROW(Host(engine, Host::Mode::Headless), std::logic_error);
}

// --- the script parser ---

TEST(ScriptParser, ReadsEveryCommand) {
    using Kind = app::ScriptCommand::Kind;
    const std::string text =
        "# a comment line\n"
        "\n"
        "tap Canvas/UINormal/StartPanel/StartBtn\n"
        "tap \"Canvas/Scroll View/Viewport/Content/Cell[2]\"   # trailing comment\n"
        "tapxy -12.5 300\n"
        "  wait 1.5\r\n"
        "pause\n"
        "resume\n"
        "shot out/frame.png\n"
        "expect Canvas/Title 第 1 关 # not a comment\n"
        "expect-active Canvas/Btn\n"
        "expect-inactive Canvas/Hint\n"
        "quit\n";
    const app::Script script = app::ParseScript(text, "t.txt");
    ASSERT_EQ(script.commands.size(), 11u);
    const auto& c = script.commands;
    EXPECT_EQ(c[0].kind, Kind::Tap);
    EXPECT_EQ(c[0].path, "Canvas/UINormal/StartPanel/StartBtn");
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].path, "Canvas/Scroll View/Viewport/Content/Cell[2]");
    EXPECT_EQ(c[2].kind, Kind::TapXY);
    EXPECT_EQ(c[2].point, (Vec2{-12.5f, 300}));
    EXPECT_EQ(c[3].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(c[3].seconds, 1.5);
    EXPECT_EQ(c[4].kind, Kind::Pause);
    EXPECT_EQ(c[5].kind, Kind::Resume);
    EXPECT_EQ(c[6].kind, Kind::Shot);
    EXPECT_EQ(c[6].path, "out/frame.png");
    EXPECT_EQ(c[7].kind, Kind::Expect);
    EXPECT_EQ(c[7].path, "Canvas/Title");
    EXPECT_EQ(c[7].text, "第 1 关 # not a comment");
    EXPECT_EQ(c[8].kind, Kind::ExpectActive);
    EXPECT_EQ(c[9].kind, Kind::ExpectInactive);
    EXPECT_EQ(c[10].kind, Kind::Quit);
    EXPECT_EQ(c[10].line, 13);
}

TEST(ScriptParser, NamesTheMalformedLine) {
    struct Case {
        const char* line;
        const char* problem;
    };
    // Several cases are near misses. "wait nan" is refused although common number parsers accept
    // it, "1s" is refused for what follows the digits, and "Canvas/[1]" has an index but no name
    // before it.
    const Case cases[] = {
        {"tapp Canvas", "unknown command 'tapp'"},
        {"tap", "missing node path"},
        {"tap Canvas extra", "unexpected text at the end"},
        {"tap Canvas//Btn", "empty name in path"},
        {"tap /Canvas", "empty name in path"},
        {"tap Canvas/Cell[x]", "bad sibling index"},
        {"tap Canvas/[1]", "bad sibling index"},
        {"tap \"Canvas/Btn", "a quote is not closed"},
        {"tapxy 1", "missing Y"},
        {"tapxy 1 two", "Y is not a number: 'two'"},
        {"wait", "missing SECONDS"},
        {"wait 1s", "SECONDS is not a number"},
        {"wait -1", "must not be negative"},
        {"wait nan", "not a number"},
        {"pause now", "unexpected text at the end"},
        {"shot", "missing FILE"},
        {"expect Canvas/Title", "missing TEXT"},
        {"expect-active", "missing node path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            app::ParseScript(std::string("wait 0\n# ok\n") + c.line + "\nquit\n", "bad.txt");
            // Reached only if the parser took the line, as an error jumps to the handler.
            ADD_FAILURE() << "no error";
        } catch (const app::ScriptError& e) {
            // The message must hold file and line, the problem and the offending line itself, so
            // that it can be understood without opening the script.
            EXPECT_EQ(e.line(), 3);
            const std::string message = e.what();
            EXPECT_NE(message.find("bad.txt:3: "), std::string::npos) << message;
            EXPECT_NE(message.find(c.problem), std::string::npos) << message;
            EXPECT_NE(message.find(c.line), std::string::npos) << message;
        }
    }
}

// --- scripts through the real engine ---

TEST_F(HelloScene, ScriptTapsChecksAndWaits) {
    // Two cells of one name, to be picked by index.
    for (const char* text : {"first", "second"})
        At("Canvas").AddChild("Cell").AddComponent<plat::Text>().SetText(text);
    // The script taps the button once by path and once by design point, which gives the count of 2
    // it expects. Neither tap may run a frame, so the difference checked at the end comes from the
    // wait alone.
    const int frames = engine.frameCount();
    const app::Script script = app::ParseScript(
        "tap Canvas/Btn\n"
        "wait 0.5\n"
        "tapxy 0 -260\n"
        "expect Canvas/Btn/Caption 点击次数：2\n"
        "expect Canvas/Cell[1] second\n"
        "expect Canvas/Cell first\n"
        "expect-active Canvas/Title\n"
        "expect-inactive Canvas/Hint\n",
        "ok.txt");
    const app::ScriptOutcome outcome = app::RunScript(script, host);
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.failure;
    EXPECT_FALSE(outcome.quit);
    EXPECT_EQ(engine.frameCount() - frames, 30) << "wait 0.5 is thirty 60 Hz frames";
}

TEST_F(HelloScene, ScriptFailuresNameTheLineAndWhatWasFound) {
    struct Case {
        const char* script;
        const char* found;
    };
    // The cases share one scene, and what one changes the next ones see. The first must stay ahead
    // of any other case that taps the button, since it expects to find exactly one click. Inactive
    // nodes are refused for taps and text checks alike, and a path that fails is reported at the
    // first name that cannot be found.
    const Case cases[] = {
        {"tap Canvas/Btn\nexpect Canvas/Btn/Caption 点击次数：5\n",
         "ok.txt:2: expect Canvas/Btn/Caption 点击次数：5: expected \"点击次数：5\", found "
         "\"点击次数：1\""},
        {"wait 0\ntap Canvas/Nope/Btn\n",
         "ok.txt:2: tap Canvas/Nope/Btn: no node 'Nope' under Canvas"},
        {"tap Nowhere\n", "no node 'Nowhere' at the top of the scene"},
        {"tap Canvas/Hint\n", "Canvas/Hint is inactive"},
        {"expect Canvas/Hint 这行字不该出现\n", "Canvas/Hint is inactive"},
        {"expect Canvas/Bg x\n", "Canvas/Bg has no text label"},
        {"expect-active Canvas/Hint\n", "Canvas/Hint is inactive"},
        {"expect-inactive Canvas/Title\n", "Canvas/Title is active"},
        {"expect-inactive Canvas/Gone\n", "no node 'Gone' under Canvas"},
        {"expect Canvas/Btn[1]/Caption x\n", "no node 'Btn[1]' under Canvas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const app::ScriptOutcome outcome =
            app::RunScript(app::ParseScript(c.script, "ok.txt"), host);
        EXPECT_EQ(outcome.exitStatus, 1);
        EXPECT_NE(outcome.failure.find(c.found), std::string::npos) << outcome.failure;
    }
}

TEST_F(HelloScene, ScriptPausesAndStopsAtQuit) {
    auto& probe = At("Canvas").AddComponent<NotificationProbe>();
    // The second pause must send nothing, and quit must end the script before the tap, which the
    // untouched caption proves at the end.
    const app::ScriptOutcome outcome = app::RunScript(
        app::ParseScript("pause\npause\nresume\nquit\ntap Canvas/Btn\n", "q.txt"), host);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_TRUE(outcome.quit);
    EXPECT_EQ(probe.pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(probe.quits, 1);
    EXPECT_EQ(Get<plat::Label>("Canvas/Btn/Caption").text(), "点我") << "nothing after quit";
}

// --- options ---

TEST(Options, ReadsTheCommandLine) {
    // The server address is split at the colon into host and port. Without a port it is 123, the
    // standard one for NTP, as the second call shows.
    const app::Options o =
        app::ParseOptions({"--headless", "--res-dir", "r", "--save-dir", "s", "--time-server",
                           "time.example:1234", "--script", "a.txt", "--screenshot", "b.png",
                           "--scene", "Test/Hello", "--stats", "c.json", "--seed", "42"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.resDir, "r");
    EXPECT_EQ(o.saveDir, "s");
    EXPECT_EQ(o.timeServerHost, "time.example");
    EXPECT_EQ(o.timeServerPort, 1234);
    EXPECT_EQ(o.script, "a.txt");
    EXPECT_EQ(o.screenshot, "b.png");
    EXPECT_EQ(o.scene, "Test/Hello");
    EXPECT_EQ(o.stats, "c.json");
    EXPECT_EQ(o.seed, 42u);
    const app::Options defaults = app::ParseOptions({"--time-server", "pool.example"});
    EXPECT_EQ(defaults.timeServerPort, 123);
    EXPECT_EQ(defaults.scene, "Scenes/Main");
    // An option that was not given stays empty, so a seed can be told apart from no seed.
    EXPECT_FALSE(defaults.seed);
    EXPECT_FALSE(defaults.offlineTime);
    EXPECT_FALSE(defaults.printDaily);
    EXPECT_EQ(app::ParseOptions({"--print-daily", "2026-12-26"}).printDaily,
              DateTime(2026, 12, 26));
    // The time of day may be left out. Giving a fixed time also turns on offline mode, without
    // --offline being passed.
    for (const char* time : {"2026-12-26", "2026-12-26 23:59:30"}) {
        const app::Options fixed = app::ParseOptions({"--offline-time", time});
        EXPECT_TRUE(fixed.offline) << time;
        EXPECT_EQ(fixed.offlineTime, DateTime::Parse(time));
    }
}

TEST(Options, RejectsWrongOnes) {
    // Covers options without a value, empty values, numbers with trailing characters or out of
    // range, and a day that does not exist. A time server contradicts both --offline and
    // --offline-time, so those pairs are refused although each option is valid alone.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--script"},
        {"--stats"},
        {"--scene", ""},
        {"--time-server", ":123"},
        {"--time-server", "host:"},
        {"--time-server", "host:99999"},
        {"--time-server", "host:12a"},
        {"--offline", "--time-server", "host"},
        {"--seed"},
        {"--seed", ""},
        {"--seed", "-1"},
        {"--seed", "7x"},
        {"--offline-time"},
        {"--offline-time", "12/26"},
        {"--offline-time", "2026-02-30"},
        {"--offline-time", "2026-12-26", "--time-server", "host"},
        {"--print-daily", "tomorrow"},
    };
    for (const auto& args : cases) {
        // The second argument is looked at only if there is one, as some cases have a single
        // element.
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        EXPECT_THROW(app::ParseOptions(args), app::UsageError);
    }
    EXPECT_THROW(app::FindResDir("/no/such/folder"), app::UsageError);
}

// --- the executable ---

class Executable : public ::testing::Test {
  protected:
    // Runs the program through the shell and returns its exit status, or -1 if the shell did not
    // exit normally, a value no exit status can equal. The arguments are pasted in unquoted, so
    // spaces separate them. They follow the fixed options, and a second --scene among them has to
    // override the first.
    int Run(const std::string& arguments) {
        const std::string command = "SDL_VIDEODRIVER=dummy " SPOTDIFF_BINARY_DIR
                                    "/spotdiff --headless --res-dir " SPOTDIFF_SOURCE_DIR
                                    "/res --scene Test/Hello --save-dir " +
                                    folder.File("save") + " " + arguments + " 2>" +
                                    folder.File("stderr");
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Returns the error output of the latest Run, because each run overwrites the file. Check it
    // before starting the next one.
    std::string Stderr() const {
        std::ifstream in(folder.File("stderr"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Scripts, pictures, the save folder and the error output live here. Runs within one test
    // share it, while another test gets a fixture and a folder of its own.
    TempFolder folder;
};

TEST_F(Executable, RunsAScriptAndSavesTheLastFrame) {
    const std::string script =
        folder.Write("ok.txt", "tap Canvas/Btn\nwait 0.1\nexpect Canvas/Btn/Caption 点击次数：1\n");
    EXPECT_EQ(Run("--script " + script + " --screenshot " + folder.File("end.png")), 0) << Stderr();
    const auto shot = plat::LoadImage(folder.File("end.png"));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, plat::kDesignWidth);
}

TEST_F(Executable, StatsFileHoldsTheRunsFigures) {
    // The waits add up to 45 frames, 30 and 15, and the shot between them adds none. Two frames
    // are drawn, one for the shot and one for the screenshot at the end.
    const std::string script =
        folder.Write("shots.txt", "wait 0.5\nshot " + folder.File("a.png") + "\nwait 0.25\n");
    const std::string stats = folder.File("stats.json");
    ASSERT_EQ(
        Run("--script " + script + " --screenshot " + folder.File("end.png") + " --stats " + stats),
        0)
        << Stderr();
    std::ifstream in(stats);
    const nlohmann::json figures = nlohmann::json::parse(in);
    EXPECT_EQ(figures.at("framesRun"), 45);
    EXPECT_EQ(figures.at("framesDrawn"), 2) << "the shot and the last frame";
    EXPECT_GT(figures.at("drawSeconds").get<double>(), 0);
    EXPECT_GT(figures.at("peakMemoryBytes").get<double>(), 10 << 20);
    EXPECT_GE(figures.at("fontOpens").get<int>(), 1);
    // The scene itself runs well here, yet figures that cannot be written must still make the exit
    // status 1.
    EXPECT_EQ(Run("--stats " + folder.File("no/such/folder/stats.json")), 1);
    EXPECT_NE(Stderr().find("cannot write the figures"), std::string::npos) << Stderr();
}

TEST_F(Executable, AScreenshotThatCannotBeWrittenFailsTheRun) {
    // Opening /dev/full succeeds and writing to it fails, so this tests the write error and not a
    // bad path.
    EXPECT_EQ(Run("--screenshot /dev/full"), 1);
    EXPECT_NE(Stderr().find("spotdiff: cannot write the screenshot /dev/full"), std::string::npos)
        << Stderr();
    EXPECT_NE(Stderr().find("No space left on device"), std::string::npos) << Stderr();
    // The same failure from inside a script is a script failure: it is reported with the script's
    // name and line in front of the reason.
    const std::string script = folder.Write("shot.txt", "shot /dev/full\nwait 0.1\n");
    EXPECT_EQ(Run("--script " + script), 1);
    EXPECT_NE(Stderr().find("shot.txt:1: shot /dev/full: cannot write /dev/full"),
              std::string::npos)
        << Stderr();
}

TEST_F(Executable, ExitStatusTellsWhatWentWrong) {
    // Status 1 stands for a run that started and failed, such as an unmet expectation or a scene
    // that cannot be loaded. Status 2 stands for wrong input: a script that does not parse or
    // cannot be found, or an unknown option.
    EXPECT_EQ(Run("--script " + folder.Write("fail.txt", "expect Canvas/Btn/Caption 不对\n")), 1);
    EXPECT_NE(Stderr().find(
                  "fail.txt:1: expect Canvas/Btn/Caption 不对: expected \"不对\", found \"点我\""),
              std::string::npos)
        << Stderr();
    EXPECT_EQ(Run("--script " + folder.Write("bad.txt", "wait 1\nwiat 2\n")), 2);
    EXPECT_NE(Stderr().find("bad.txt:2: unknown command 'wiat'"), std::string::npos) << Stderr();
    EXPECT_EQ(Run("--script " + folder.File("missing.txt")), 2);
    EXPECT_EQ(Run("--frobnicate"), 2);
    EXPECT_NE(Stderr().find("unknown option '--frobnicate'"), std::string::npos) << Stderr();
    EXPECT_EQ(Run("--scene No/Such/Scene"), 1);
}

}  // namespace
