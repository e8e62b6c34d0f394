#pragma once
// Sound by name: short effects and one looping tune, read from "<folder>/<name>.wav"
// when first played. Playback runs on the mixer's own thread; every call here is
// for the main thread. Without an audio device the object still works and plays
// nothing.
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
    // Opens the default output device. When there is none (no sound server, a
    // headless machine, SDL_AUDIODRIVER naming no driver) it logs one line and
    // stays silent; it never throws for want of sound. While it exists it is
    // Current().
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
    // How often the name was handed to the mixer (effects, and starts of the tune).
    int playCount(std::string_view name) const;
    // What the mixer is playing now and not holding: effects, and the tune.
    int EffectsAudible() const;
    bool TuneAudible() const;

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

    std::filesystem::path folder_;
    bool open_ = false;
    bool muted_ = false;
    bool paused_ = false;
    bool tuneHeld_ = false;
    std::string tune_;         // asked for; empty for none
    std::string playingTune_;  // handed to the mixer
    // A name that failed to load maps to null, so it is reported once.
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>, std::less<>> chunks_;
    std::map<std::string, std::unique_ptr<Mix_Music, MusicFree>, std::less<>> music_;
    std::map<std::string, int, std::less<>> plays_;
};

// Current()'s Play; nothing when no Audio exists.
void PlaySound(std::string_view name);

}  // namespace plat
