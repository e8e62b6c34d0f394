#pragma once
// Sound by name: short effects and one looping tune, read from "<folder>/<name>.wav"
// when first played. Playback runs on the mixer's own thread, which wakes every period
// while the device is open: the device is closed once nothing has sounded for a few
// seconds and opened again by the next sound. Every call here is for the main thread.
// Without an audio device the object still works and plays nothing.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace plat {

class Audio {
  public:
    // The sounds' format (tools/soundgen makes them so, 16-bit) and the one the device is
    // asked for: the mixer then plays them as they are, with no conversion in each period.
    static constexpr int kSampleRate = 22050;
    static constexpr int kChannels = 1;
    // Frames the mixer makes at each wake-up of its thread at a device rate: a power of
    // two near 23 ms, as long as a tap's sound may wait.
    static int PeriodFrames(int rate);
    // How long the device stays open with nothing to play: a sound soon after the last one
    // does not wait for it to open again.
    static constexpr double kQuietSecondsBeforeClose = 3;

    // Opens SDL_mixer (mixer_library.h), then the default output device. When there is
    // none (no sound server, a headless machine, SDL_AUDIODRIVER naming no driver, no
    // SDL_mixer) it logs one line and stays silent; it never throws for want of sound.
    // While it exists it is Current().
    explicit Audio(std::filesystem::path folder);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // The Audio made last, while it lives; null otherwise.
    static Audio* Current();

    // One effect, over whatever plays. An unknown name is logged once.
    void Play(std::string_view name);
    // The looping tune; the same one asked again goes on where it is.
    void PlayLoop(std::string_view name);
    void StopLoop();
    // Off: what plays stops, nothing new starts; the tune comes back when on again.
    void SetMuted(bool muted);
    bool muted() const { return muted_; }
    // The application's pause: everything holds, and goes on at the resume.
    void SetPaused(bool paused);
    // The tune alone holds (a video plays over the game); effects still sound.
    void SetTuneHeld(bool held);

    bool silent() const { return !open_; }
    // Closes the device once nothing has been heard (held sounds are not: a paused game
    // keeps no device awake) for kQuietSecondsBeforeClose, asking the frame loop to wake
    // for it; once a frame. A held tune goes on where it was when it is heard again.
    // Not where the platform keeps its device open (AudioDeviceMayCloseWhenQuiet).
    void CloseWhenQuiet();
    bool deviceOpen() const { return mixerOpen_; }
    // What the device plays, while it is open (zeros otherwise).
    struct DeviceFormat {
        int rate = 0;
        int channels = 0;
        int periodFrames = 0;
    };
    DeviceFormat deviceFormat() const;
    // How often the name was handed to the mixer (effects, and starts of the tune).
    int playCount(std::string_view name) const;
    // What the mixer is playing now and not holding: effects, and the tune.
    int EffectsAudible() const;
    bool TuneAudible() const;
    // Where the tune is, in seconds from its start, while it plays or is held; 0 otherwise.
    double tuneSeconds() const;

  private:
    struct ChunkFree {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct MusicFree {
        void operator()(Mix_Music* music) const;
    };

    Mix_Chunk* Chunk(std::string_view name);
    Mix_Music* Music(std::string_view name);
    std::filesystem::path FileOf(std::string_view name) const;
    // Brings the mixer's tune in line with tune_, muted_, paused_ and tuneHeld_.
    void ApplyTune();

    // Mix_OpenAudio in the sounds' format, or at the device's own rate for the same period.
    bool OpenMixer();
    // The device open again for a sound after a quiet spell; false, with a log line, when
    // it cannot be had.
    bool EnsureMixer();

    std::filesystem::path folder_;
    bool open_ = false;       // there is a device: not silent
    bool mixerOpen_ = false;  // and it is open now
    int periodFrames_ = 0;
    int loadedRate_ = 0;  // the device's rate and channels the loaded sounds were converted to
    int loadedChannels_ = 0;
    double quietSince_ = -1;     // Time::realtimeSinceStartup() since nothing sounds, or -1
    bool reopenFailed_ = false;  // reported
    bool muted_ = false;
    bool paused_ = false;
    bool tuneHeld_ = false;
    std::string tune_;         // asked for; empty for none
    std::string playingTune_;  // handed to the mixer
    // The tune the device was closed under while held, and where: it goes on from there.
    std::string heldTune_;
    double heldTuneSeconds_ = 0;
    // A name that failed to load maps to null, so it is reported once.
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>, std::less<>> chunks_;
    std::map<std::string, std::unique_ptr<Mix_Music, MusicFree>, std::less<>> music_;
    std::map<std::string, int, std::less<>> plays_;
};

// Current()'s Play; nothing when no Audio exists.
void PlaySound(std::string_view name);

}  // namespace plat
