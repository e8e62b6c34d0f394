#pragma once
// The game's sound for the run: it owns the audio device, keeps the sound switch in
// a save-store record of its own ("sound", apart from the progress record) and
// holds every sound while the application is paused. Effects are played by name
// from anywhere: plat::PlaySound(sound::MISS).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "framework/singletons.h"
#include "platform/audio.h"
#include "platform/reflect.h"
#include "ui/base_panel.h"

// The names of the files in res/Sound/ (made by tools/soundgen).
namespace sound {
inline constexpr std::string_view FOUND = "found";    // a difference found
inline constexpr std::string_view MISS = "miss";      // a tap on no difference
inline constexpr std::string_view PASSED = "passed";  // the last difference of a level
inline constexpr std::string_view BUTTON = BasePanel::PRESS_SOUND;  // every panel button
inline constexpr std::string_view VIDEO = "video";                  // a video watched to its end
inline constexpr std::string_view TITLE = "title";                  // the title's looping tune
}  // namespace sound

// The stored switch.
struct SoundRecord {
    bool soundOn = true;
    static const plat::FieldTable<SoundRecord>& Fields();
};

class GameSound : public MonoSgltnGOPrnt<GameSound> {
    SPOT_COMPONENT(GameSound)
  public:
    static inline const std::string STORE_KEY = "sound";
    static constexpr const char* SOUND_FOLDER = "Sound";

    bool soundOn() const { return record_.soundOn; }
    // Every sound on or off; a change is written at once.
    void SetSoundOn(bool on);
    // The title's tune, started or stopped.
    void PlayTitleTune(bool play);
    plat::Audio& audio() { return *audio_; }

    // Opens the device and reads the switch; an unreadable record leaves sound on.
    void OnCreated() override;
    void OnDestroyed() override;
    void OnAppPause(bool paused) override;

  private:
    SoundRecord record_;
    std::unique_ptr<plat::Audio> audio_;
    std::size_t quietService_ = 0;  // the pre-frame service that closes a quiet device
};
