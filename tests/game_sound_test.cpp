// The game's sound through the real scene and taps: each moment plays its effect,
// the title's tune, the sound switch kept in a record of its own across restarts,
// the pause, a run without a sound device; the sound files are what the generator
// makes; the toast of a finished game.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/levels.h"
#include "game/ad_video_screen_sc.h"
#include "game/game_sound.h"
#include "game/start_panel.h"
#include "game_test_support.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/mixer_library.h"
#include "temp_folder.h"

namespace {

using gametest::kLevel;
using gametest::kPass;
using gametest::kStart;

const std::string kSwitch = kStart + "/SoundGroup/SoundSwitch";
const std::vector<std::string_view> kGameSounds = {sound::FOUND,  sound::MISS,  sound::PASSED,
                                                   sound::BUTTON, sound::VIDEO, sound::TITLE};

// The sounds reach the mixer: the dummy driver plays them into nothing, in real time.
class GameSoundTest : public gametest::GameTest {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        GameTest::SetUp();
    }

    plat::Audio& audio() { return GameSound::Ins().audio(); }
    std::map<std::string_view, int> Plays() {
        std::map<std::string_view, int> plays;
        for (std::string_view name : kGameSounds) plays[name] = audio().playCount(name);
        return plays;
    }
    // Plays since `before`, the names that played only.
    std::map<std::string_view, int> PlayedSince(const std::map<std::string_view, int>& before) {
        std::map<std::string_view, int> played;
        for (const auto& [name, count] : Plays())
            if (count != before.at(name)) played[name] = count - before.at(name);
        return played;
    }
    bool SwitchIsOn() const {
        const plat::Node* node = Find(kSwitch);
        return node && node->GetComponent<plat::Toggle>()->isOn();
    }
    nlohmann::json StoredSound() const {
        return nlohmann::json::parse(testsupport::ReadFile(saveFolder_.path() / "sound.json"));
    }
};

TEST_F(GameSoundTest, EachMomentOfALevelPlaysItsSound) {
    ASSERT_FALSE(audio().silent());
    EXPECT_TRUE(audio().TuneAudible());
    EXPECT_EQ(audio().playCount(sound::TITLE), 1);

    using Played = std::map<std::string_view, int>;
    struct Step {
        const char* name;
        std::function<void()> act;
        Played played;
        bool tune;  // the title's tune after the step
    };
    const std::vector<Step> steps = {
        {"the start button",
         [this] { TapAndSettle(kStart + "/StartBtn"); },
         {{sound::BUTTON, 1}},
         false},
        {"a difference",
         [this] { TapAndSettle(gametest::Spot(1, 1)); },
         {{sound::FOUND, 1}},
         false},
        {"the found difference again, in the other copy",
         [this] { TapAndSettle(gametest::Twin(1, 1)); },
         {},
         false},
        {"the last differences",
         [this] {
             TapAndSettle(gametest::Twin(1, 2));
             TapAndSettle(gametest::Spot(1, 3));
         },
         {{sound::FOUND, 2}, {sound::PASSED, 1}},
         false},
        {"the pass dialog's next",
         [this] { TapAndSettle(kPass + "/NextBtn"); },
         {{sound::BUTTON, 1}},
         false},
        {"back to the title",
         [this] { TapAndSettle(kLevel + "/CloseBtn"); },
         {{sound::BUTTON, 1}, {sound::TITLE, 1}},
         true},
        {"the chooser over the title",
         [this] { TapAndSettle(kStart + "/ChooseBtn"); },
         {{sound::BUTTON, 1}},
         true},
        {"a locked level's cell",
         [this] { TapAndSettle(gametest::Cell(5)); },
         {{sound::BUTTON, 1}},
         true},
        {"an open level's cell, entering it",
         [this] { TapAndSettle(gametest::Cell(1)); },
         {{sound::BUTTON, 1}},
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const Played before = Plays();
        step.act();
        EXPECT_EQ(PlayedSince(before), step.played);
        EXPECT_EQ(audio().TuneAudible(), step.tune);
    }
}

TEST_F(GameSoundTest, AVideoHoldsTheTuneAndWatchedToItsEndChimesOnce) {
    SaveData::Ins().maxLvl = 4;
    adsdk::Behaviour behaviour = adsdk::AdSdk::GetBehaviour();
    behaviour.countdownSeconds = 2;
    adsdk::AdSdk::SetBehaviour(behaviour);
    AdVideoScreenSc::Install();
    TapAndSettle(kStart + "/StartBtn");
    AcceptGate();
    ASSERT_TRUE(audio().TuneAudible()) << "the gate is over the title";
    ASSERT_TRUE(PumpUntil([this] { return Find("Canvas/AdVideo") != nullptr; }));
    EXPECT_FALSE(audio().TuneAudible()) << "a video takes the sound, as a real one does";
    Advance(1.5);
    EXPECT_EQ(audio().playCount(sound::VIDEO), 0);
    Advance(1);
    EXPECT_EQ(audio().playCount(sound::VIDEO), 1);
    Advance(3);
    EXPECT_EQ(audio().playCount(sound::VIDEO), 1);
    Tap("Canvas/AdVideo/CloseBtn");
    ASSERT_TRUE(PumpUntil([this] { return Active(gametest::Picture(4)); }));
    EXPECT_FALSE(audio().TuneAudible());
}

TEST_F(GameSoundTest, AVideoSkippedOverTheTitleGivesTheTuneBack) {
    SaveData::Ins().maxLvl = 4;
    AdVideoScreenSc::Install();
    TapAndSettle(kStart + "/StartBtn");
    AcceptGate();
    ASSERT_TRUE(PumpUntil([this] { return Find("Canvas/AdVideo") != nullptr; }));
    EXPECT_FALSE(audio().TuneAudible());
    Tap("Canvas/AdVideo/CloseBtn");  // before the countdown: a skip
    ASSERT_TRUE(PumpUntil([this] { return Find("Canvas/AdVideo") == nullptr; }));
    EXPECT_TRUE(Active(kStart));
    EXPECT_TRUE(audio().TuneAudible());
}

// Off: nothing plays, the tune stops, and the state is a record of its own; the
// progress record keeps its three fields.
TEST_F(GameSoundTest, TheSwitchSilencesEverythingAndIsKeptAcrossRestarts) {
    ASSERT_TRUE(SwitchIsOn());
    EXPECT_EQ(TextAt(kSwitch + "/StateTxt"), "开");
    TapAndSettle(kSwitch);
    EXPECT_FALSE(SwitchIsOn());
    EXPECT_EQ(TextAt(kSwitch + "/StateTxt"), "关");
    EXPECT_FALSE(audio().TuneAudible());
    EXPECT_EQ(StoredSound(), (nlohmann::json{{"soundOn", false}}));

    const std::map<std::string_view, int> before = Plays();
    TapAndSettle(kStart + "/StartBtn");
    FindAllSpots(1);
    TapAndSettle(kPass + "/NextBtn");
    TapAndSettle(kLevel + "/CloseBtn");
    EXPECT_TRUE(PlayedSince(before).empty());
    EXPECT_EQ(audio().EffectsAudible(), 0);
    EXPECT_FALSE(audio().TuneAudible());
    std::set<std::string> saveFields;
    const nlohmann::json record = Stored();
    for (const auto& [key, value] : record.items()) saveFields.insert(key);
    EXPECT_EQ(saveFields, (std::set<std::string>{"adTimes", "maxLvl", "saveTime"}));

    Restart();
    EXPECT_FALSE(SwitchIsOn());
    EXPECT_EQ(TextAt(kSwitch + "/StateTxt"), "关");
    EXPECT_EQ(audio().playCount(sound::TITLE), 0);
    EXPECT_FALSE(audio().TuneAudible());

    TapAndSettle(kSwitch);
    EXPECT_TRUE(SwitchIsOn());
    EXPECT_TRUE(audio().TuneAudible());
    EXPECT_EQ(audio().playCount(sound::BUTTON), 1);
    EXPECT_EQ(StoredSound(), (nlohmann::json{{"soundOn", true}}));
    Restart();
    EXPECT_TRUE(SwitchIsOn());
    EXPECT_EQ(TextAt(kSwitch + "/StateTxt"), "开");
    EXPECT_TRUE(audio().TuneAudible());
}

// Off silences what already sounds too, not only what comes later.
TEST_F(GameSoundTest, TurningSoundOffSilencesAnEffectAlreadyPlaying) {
    audio().Play(sound::TITLE);  // six seconds as an effect: still sounding at the tap
    ASSERT_EQ(audio().EffectsAudible(), 1);
    Tap(kSwitch);
    ASSERT_FALSE(SwitchIsOn());
    EXPECT_EQ(audio().EffectsAudible(), 0);
}

// The switch reports its state whenever the title opens: no press of the player's, no sound.
TEST_F(GameSoundTest, OpeningTheTitlePlaysNoButtonSound) {
    EXPECT_EQ(audio().playCount(sound::BUTTON), 0) << "the first start";
    EXPECT_EQ(audio().playCount(sound::TITLE), 1);
    Restart();
    EXPECT_EQ(audio().playCount(sound::BUTTON), 0) << "a restart";
    TapAndSettle(kStart + "/StartBtn");
    const std::map<std::string_view, int> before = Plays();
    TapAndSettle(kLevel + "/CloseBtn");
    EXPECT_EQ(PlayedSince(before),
              (std::map<std::string_view, int>{{sound::BUTTON, 1}, {sound::TITLE, 1}}))
        << "the close button's only";
}

// The application's pause holds the sound; its resume brings back only what the switch allows.
// A write of the switch cut short leaves a temporary file; the next start removes it.
TEST_F(GameSoundTest, TheNextStartRemovesWhatInterruptedWritesOfTheSwitchLeft) {
    testsupport::WriteFile(saveFolder_.path() / ".sound.json.AbC123", "{\"soundOn\": f");
    Restart();
    EXPECT_FALSE(std::filesystem::exists(saveFolder_.path() / ".sound.json.AbC123"));
    EXPECT_TRUE(GameSound::Ins().soundOn());
}

TEST_F(GameSoundTest, ThePauseHoldsTheSound) {
    for (const bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        if (SwitchIsOn() != soundOn) TapAndSettle(kSwitch);
        engine_->NotifyPause(true);
        EXPECT_FALSE(audio().TuneAudible());
        const int found = audio().playCount(sound::FOUND);
        plat::PlaySound(sound::FOUND);
        EXPECT_EQ(audio().playCount(sound::FOUND), found);
        EXPECT_EQ(audio().EffectsAudible(), 0);
        Advance(1);
        engine_->NotifyPause(false);
        EXPECT_EQ(audio().TuneAudible(), soundOn);
        plat::PlaySound(sound::FOUND);
        EXPECT_EQ(audio().playCount(sound::FOUND), found + (soundOn ? 1 : 0));
    }
}

TEST_F(GameSoundTest, TheEndingToastFollowsTheLastLevelOnly) {
    // A save that finished the game before: no toast at start-up.
    constexpr int kLast = levels::MAX_LVL_NUM;
    testsupport::WriteFile(saveFolder_.path() / "save.json",
                           R"({"adTimes": 0, "maxLvl": )" + std::to_string(kLast) +
                               R"(, "saveTime": "2026-01-01 00:00:00"})");
    Restart();
    ASSERT_EQ(SaveData::Ins().maxLvl, kLast);
    EXPECT_TRUE(Toasts().empty());
    for (const int lvl : {kLast - 1, kLast}) {
        SCOPED_TRACE("level " + std::to_string(lvl));
        Restart();
        SaveData::Ins().maxLvl = lvl;
        TapAndSettle(kStart + "/StartBtn");
        AcceptGate();
        ASSERT_TRUE(PumpUntil([this, lvl] { return Active(gametest::Picture(lvl)); }));
        Advance(0.5);
        FindAllSpots(lvl);
        TapAndSettle(kPass + "/NextBtn");
        const bool last = lvl == kLast;
        // The ending screen comes first; its button leads to the toast.
        if (last) TapAndSettle("Canvas/UINormal/EndingPanel/BackBtn");
        EXPECT_EQ(Active(kStart) && !Active(kLevel), last);
        EXPECT_EQ(Toasts(), last ? std::vector<std::string>{StartPanel::ENDING_TIP}
                                 : std::vector<std::string>{});
    }
    // Once per finishing: the next return to the title is a plain one.
    Advance(3);
    EXPECT_TRUE(Toasts().empty());
    TapAndSettle(kStart + "/ChooseBtn");
    TapAndSettle(gametest::Cell(1));
    TapAndSettle(kLevel + "/CloseBtn");
    ASSERT_TRUE(Active(kStart));
    EXPECT_TRUE(Toasts().empty());
}

// The mixer's thread wakes every period while the device is open: it closes once nothing has
// sounded for a while (the tune, effects, held ones), and the next sound opens it again.
TEST_F(GameSoundTest, TheDeviceClosesAfterAQuietSpellAndTheNextSoundOpensIt) {
    constexpr double kQuiet = plat::Audio::kQuietSecondsBeforeClose;
    auto quietFor = [this](double seconds) {
        ASSERT_TRUE(PumpUntil([this] { return audio().EffectsAudible() == 0; }));
        Advance(seconds);
    };
    quietFor(kQuiet + 1);
    EXPECT_TRUE(audio().deviceOpen()) << "the title's tune plays";
    // Past its first second, so that going on differs from starting again.
    ASSERT_TRUE(PumpUntil([this] { return audio().tuneSeconds() > 1.5; }, 0.01));
    engine_->NotifyPause(true);
    const double heldAt = audio().tuneSeconds();
    const int tuneStarts = audio().playCount(sound::TITLE);
    quietFor(kQuiet + 1);
    EXPECT_FALSE(audio().deviceOpen()) << "a paused game keeps no device awake";
    audio().SetPaused(true);  // told again, as a minimise after a lost focus is
    EXPECT_FALSE(audio().deviceOpen()) << "a held tune waits for the resume";
    engine_->NotifyPause(false);
    ASSERT_TRUE(audio().TuneAudible());
    EXPECT_EQ(audio().playCount(sound::TITLE), tuneStarts) << "the held tune goes on";
    // SDL_mixer's WAV seek lands on the whole second before.
    EXPECT_GE(audio().tuneSeconds(), std::floor(heldAt) - 1e-3);
    EXPECT_LT(audio().tuneSeconds(), heldAt + 0.5);

    TapAndSettle(kStart + "/StartBtn");  // a level has no tune
    quietFor(kQuiet - 0.5);
    EXPECT_TRUE(audio().deviceOpen()) << "a sound soon after the last finds it open";
    const int found = audio().playCount(sound::FOUND);
    TapAndSettle(gametest::Spot(1, 1));
    quietFor(kQuiet - 0.5);
    EXPECT_TRUE(audio().deviceOpen()) << "each sound starts the quiet spell again";
    Advance(1);
    EXPECT_FALSE(audio().deviceOpen());
    EXPECT_FALSE(audio().silent());
    TapAndSettle(gametest::Twin(1, 2));
    EXPECT_EQ(audio().playCount(sound::FOUND), found + 2);
    EXPECT_TRUE(audio().deviceOpen());
    EXPECT_EQ(audio().deviceFormat().rate, plat::Audio::kSampleRate);

    // Off: the device goes once the switch's own sound is over; on again, the tune opens it.
    TapAndSettle(kLevel + "/CloseBtn");
    ASSERT_TRUE(audio().TuneAudible());
    TapAndSettle(kSwitch);
    quietFor(kQuiet + 0.5);
    EXPECT_FALSE(audio().deviceOpen());
    TapAndSettle(kSwitch);
    EXPECT_TRUE(audio().deviceOpen());
    EXPECT_TRUE(audio().TuneAudible());
}

// A device gone while it was closed: one error line, not one a sound, and tried again at each;
// once it is back, a later loss is reported again.
TEST_F(GameSoundTest, ADeviceThatWillNotOpenAgainIsReportedOnceAndTriedAtEachSound) {
    TapAndSettle(kStart + "/StartBtn");
    for (int loss = 1; loss <= 2; ++loss) {
        SCOPED_TRACE("loss " + std::to_string(loss));
        ASSERT_TRUE(PumpUntil([this] { return audio().EffectsAudible() == 0; }));
        Advance(plat::Audio::kQuietSecondsBeforeClose + 0.5);
        ASSERT_FALSE(audio().deviceOpen());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);  // the mixer starts it again, with no driver
        setenv("SDL_AUDIODRIVER", "none", 1);
        plat::LogCapture log;
        const int found = audio().playCount(sound::FOUND);
        audio().Play(sound::FOUND);
        audio().Play(sound::FOUND);
        EXPECT_EQ(audio().playCount(sound::FOUND), found);
        EXPECT_FALSE(audio().deviceOpen());
        int reports = 0;
        for (const std::string& text : log.Texts())
            reports += text.starts_with("audio: the sound device cannot be opened again");
        EXPECT_EQ(reports, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio().Play(sound::FOUND);
        EXPECT_EQ(audio().playCount(sound::FOUND), found + 1);
        EXPECT_TRUE(audio().deviceOpen());
    }
}

// The start-up's first frame shows the title's picture alone: it does not wait for SDL_mixer
// and the dozen codec libraries it brings, which come with the title panel and its tune.
class FirstFrameTest : public gametest::GameTest {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        plat::Random::Seed(11);
        Launch();
    }
};

TEST_F(FirstFrameTest, IsMadeBeforeTheSoundLibraryIsLoaded) {
    engine_->Step(1.0 / 60);
    EXPECT_FALSE(plat::MixerLibraryLoaded());
    EXPECT_FALSE(Active(kStart)) << "the title panel, and its tune, come after the first frame";
    Advance(0.25, 0.125);
    ASSERT_TRUE(Active(kStart));
    EXPECT_TRUE(plat::MixerLibraryLoaded());
    EXPECT_TRUE(GameSound::Ins().audio().TuneAudible());
}

// Every name the game plays is a file the generator makes, and each loads and plays.
TEST(GameSoundFiles, TheGeneratorMakesTheStoredSoundsAndTheMixerPlaysThem) {
    const testsupport::TempFolder made;
    const std::string command =
        SPOTDIFF_BINARY_DIR "/soundgen " + made.root() + " >" + made.File("log") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << testsupport::ReadFile(made.File("log"));
    const std::filesystem::path stored = SPOTDIFF_SOURCE_DIR "/res/Sound";
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(made.path() / "Sound")) {
        const std::string name = entry.path().filename().string();
        names.insert(name);
        EXPECT_EQ(testsupport::ReadFile(entry.path()), testsupport::ReadFile(stored / name))
            << name;
    }
    std::set<std::string> storedNames;
    for (const auto& entry : std::filesystem::directory_iterator(stored))
        storedNames.insert(entry.path().filename().string());
    EXPECT_EQ(names, storedNames);

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::LogCapture log;
    plat::Audio audio(stored);
    ASSERT_FALSE(audio.silent());
    for (std::string_view name : kGameSounds) {
        SCOPED_TRACE(std::string(name));
        EXPECT_TRUE(names.contains(std::string(name) + ".wav"));
        audio.Play(name);
        EXPECT_EQ(audio.playCount(name), 1);
    }
    audio.PlayLoop(sound::TITLE);
    EXPECT_TRUE(audio.TuneAudible());
    for (const plat::LogLine& line : log.Lines())
        EXPECT_NE(line.level, plat::LogLevel::Error) << line.text;

    // A name without a file is reported once and plays nothing.
    audio.Play("nope");
    audio.Play("nope");
    EXPECT_EQ(audio.playCount("nope"), 0);
    int reports = 0;
    for (const std::string& text : log.Texts())
        reports += text.find("nope.wav") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

// The mixer's thread wakes once a period and converts nothing in it: the device is asked for
// the files' own format, and a device of another rate keeps the period's length, not its frames.
TEST(GameSoundDevice, PlaysTheFilesAsTheyAreAtAPeriodOfAbout23Milliseconds) {
    struct Case {
        int rate;
        int frames;
    };
    for (const auto& [rate, frames] :
         {Case{8000, 256}, {22050, 512}, {44100, 1024}, {48000, 1024}, {96000, 2048}})
        EXPECT_EQ(plat::Audio::PeriodFrames(rate), frames) << rate << " Hz";

    const std::filesystem::path stored = SPOTDIFF_SOURCE_DIR "/res/Sound";
    for (const auto& entry : std::filesystem::directory_iterator(stored)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string wav = testsupport::ReadFile(entry.path());
        ASSERT_GE(wav.size(), 44u);
        auto little = [&wav](std::size_t at, int bytes) {
            int value = 0;
            for (int i = bytes - 1; i >= 0; --i)
                value = value * 256 + static_cast<unsigned char>(wav[at + i]);
            return value;
        };
        EXPECT_EQ(little(22, 2), plat::Audio::kChannels);
        EXPECT_EQ(little(24, 4), plat::Audio::kSampleRate);
        EXPECT_EQ(little(34, 2), 16) << "bits a sample";
    }

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    plat::Audio audio(stored);
    ASSERT_FALSE(audio.silent());
    const plat::Audio::DeviceFormat device = audio.deviceFormat();
    EXPECT_EQ(device.rate, plat::Audio::kSampleRate);
    EXPECT_EQ(device.channels, plat::Audio::kChannels);
    EXPECT_EQ(device.periodFrames, plat::Audio::PeriodFrames(plat::Audio::kSampleRate));
}

// No sound device: the executable plays level 1 silently, with one log line about it.
TEST(GameSoundSilent, WithoutASoundDeviceTheGameRunsSilentWithOneLine) {
    testsupport::TempSaveFolder save;
    const std::string command =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=none " SPOTDIFF_BINARY_DIR
        "/spotdiff --headless --offline --res-dir " SPOTDIFF_SOURCE_DIR "/res --save-dir " +
        save.path().string() +
        " --script " SPOTDIFF_SOURCE_DIR "/tools/scripts/play_level1.txt 2>" +
        (save.path() / "stderr").string();
    const int status = std::system(command.c_str());
    const std::string err = testsupport::ReadFile(save.path() / "stderr");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    std::vector<std::string> audioLines;
    size_t start = 0;
    while (start < err.size()) {
        const size_t end = std::min(err.find('\n', start), err.size());
        const std::string line = err.substr(start, end - start);
        if (line.find("audio") != std::string::npos || line.find("ALSA") != std::string::npos)
            audioLines.push_back(line);
        start = end + 1;
    }
    ASSERT_EQ(audioLines.size(), 1u) << err;
    EXPECT_TRUE(audioLines[0].starts_with("[info] audio: no sound device")) << audioLines[0];
    const auto record = nlohmann::json::parse(testsupport::ReadFile(save.path() / "save.json"));
    EXPECT_EQ(record["maxLvl"], 2);
}

}  // namespace
