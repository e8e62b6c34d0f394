#include "platform/audio.h"

#include <SDL.h>

#include <utility>

#include "platform/audio_driver.h"
#include "platform/log.h"
#include "platform/mixer_library.h"
#include "platform/time.h"
#include "platform/wake.h"

namespace plat {

namespace {
Audio* current = nullptr;
// Opened by the first Audio; every call below is made with a device open, after it.
const MixerLibrary* mix = nullptr;
// The title's tune sits under the effects.
constexpr int kTuneVolume = MIX_MAX_VOLUME / 2;
constexpr double kPeriodSeconds = 512.0 / Audio::kSampleRate;

// The mixer's thread: an effect is over, perhaps the last one, which starts the quiet spell.
void OnChannelFinished(int) {
    WakeMainLoop();
}
}  // namespace

int Audio::PeriodFrames(int rate) {
    const double wanted = rate * kPeriodSeconds;
    int frames = 256;
    while (frames * 1.5 < wanted) frames *= 2;  // the nearest power of two
    return frames;
}

bool Audio::OpenMixer() {
    periodFrames_ = PeriodFrames(kSampleRate);
    if (mix->Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kChannels, periodFrames_) != 0)
        return false;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    mix->Mix_QuerySpec(&rate, &format, &channels);
    if (PeriodFrames(rate) != periodFrames_) {
        // A device of a rate of its own: the same period in time, not in frames.
        mix->Mix_CloseAudio();
        periodFrames_ = PeriodFrames(rate);
        if (mix->Mix_OpenAudio(rate, MIX_DEFAULT_FORMAT, channels, periodFrames_) != 0)
            return false;
        mix->Mix_QuerySpec(&rate, &format, &channels);
    }
    // Sounds are converted to the device's format as they load: kept while it holds.
    if (rate != loadedRate_ || channels != loadedChannels_) {
        std::erase_if(chunks_, [](const auto& entry) { return entry.second != nullptr; });
        std::erase_if(music_, [](const auto& entry) { return entry.second != nullptr; });
        loadedRate_ = rate;
        loadedChannels_ = channels;
    }
    mixerOpen_ = true;
    quietSince_ = -1;
    mix->Mix_VolumeMusic(kTuneVolume);
    mix->Mix_ChannelFinished(OnChannelFinished);
    return true;
}

bool Audio::EnsureMixer() {
    if (mixerOpen_) return true;
    if (OpenMixer()) {
        reopenFailed_ = false;
        return true;
    }
    // Once until it opens again, not at every sound.
    if (!std::exchange(reopenFailed_, true))
        Log::Error(std::string("audio: the sound device cannot be opened again: ") +
                   SDL_GetError());
    return false;
}

void Audio::CloseWhenQuiet() {
    if (!mixerOpen_ || !AudioDeviceMayCloseWhenQuiet()) return;
    // Held sounds are quiet too: a paused game keeps no device awake.
    if (EffectsAudible() > 0 || TuneAudible()) {
        quietSince_ = -1;
        return;
    }
    const double now = Time::realtimeSinceStartup();
    if (quietSince_ < 0) quietSince_ = now;
    if (now < quietSince_ + kQuietSecondsBeforeClose) {
        WakeMainLoopAt(quietSince_ + kQuietSecondsBeforeClose);
        return;
    }
    if (!playingTune_.empty() && mix->Mix_PlayingMusic()) {
        heldTune_ = playingTune_;
        heldTuneSeconds_ = mix->Mix_GetMusicPosition(music_.at(playingTune_).get());
    }
    mix->Mix_CloseAudio();
    mixerOpen_ = false;
    playingTune_.clear();
}

Audio::DeviceFormat Audio::deviceFormat() const {
    DeviceFormat device;
    Uint16 format = 0;
    if (!mixerOpen_ || mix->Mix_QuerySpec(&device.rate, &format, &device.channels) == 0) return {};
    device.periodFrames = periodFrames_;
    return device;
}

void Audio::ChunkFree::operator()(Mix_Chunk* chunk) const {
    mix->Mix_FreeChunk(chunk);
}
void Audio::MusicFree::operator()(Mix_Music* music) const {
    mix->Mix_FreeMusic(music);
}

Audio::Audio(std::filesystem::path folder) : folder_(std::move(folder)) {
    current = this;
    std::string whyNoLibrary;
    if (!mix) mix = OpenMixerLibrary(whyNoLibrary);
    if (!mix) {
        Log::Info("audio: no sound library, the game runs silent (" + whyNoLibrary + ")");
        return;
    }
    QuietAudioDriver();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("audio: no sound device, the game runs silent (") + SDL_GetError() +
                  ")");
        return;
    }
    if (!OpenMixer()) {
        Log::Info(std::string("audio: no sound device, the game runs silent (") + SDL_GetError() +
                  ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Log::Info(std::string("audio: sound through ") + SDL_GetCurrentAudioDriver());
}

Audio::~Audio() {
    if (current == this) current = nullptr;
    if (!open_) return;
    if (mixerOpen_) {
        mix->Mix_HaltChannel(-1);
        mix->Mix_HaltMusic();
    }
    chunks_.clear();
    music_.clear();
    if (mixerOpen_) mix->Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Audio* Audio::Current() {
    return current;
}

std::filesystem::path Audio::FileOf(std::string_view name) const {
    return folder_ / (std::string(name) + ".wav");
}

Mix_Chunk* Audio::Chunk(std::string_view name) {
    if (auto found = chunks_.find(name); found != chunks_.end()) return found->second.get();
    const std::filesystem::path file = FileOf(name);
    // Opened here so that a missing file is reported as such.
    SDL_RWops* data = SDL_RWFromFile(file.c_str(), "rb");
    Mix_Chunk* chunk = data ? mix->Mix_LoadWAV_RW(data, 1) : nullptr;
    if (!chunk) Log::Error("audio: cannot load " + file.string() + ": " + SDL_GetError());
    return chunks_.emplace(name, chunk).first->second.get();
}

Mix_Music* Audio::Music(std::string_view name) {
    if (auto found = music_.find(name); found != music_.end()) return found->second.get();
    const std::filesystem::path file = FileOf(name);
    SDL_RWops* data = SDL_RWFromFile(file.c_str(), "rb");
    Mix_Music* music = data ? mix->Mix_LoadMUS_RW(data, 1) : nullptr;
    if (!music) Log::Error("audio: cannot load " + file.string() + ": " + SDL_GetError());
    return music_.emplace(name, music).first->second.get();
}

void Audio::Play(std::string_view name) {
    if (!open_ || muted_ || paused_ || !EnsureMixer()) return;
    Mix_Chunk* chunk = Chunk(name);
    if (!chunk) return;
    // Every channel busy: the newest sound answers what the player just did, so it takes
    // the channel of the one that has played longest.
    if (mix->Mix_PlayChannel(-1, chunk, 0) < 0) {
        const int oldest = mix->Mix_GroupOldest(-1);
        if (oldest >= 0) mix->Mix_HaltChannel(oldest);
        if (oldest < 0 || mix->Mix_PlayChannel(oldest, chunk, 0) < 0) {
            Log::Debug("audio: no channel for " + std::string(name) + ": " + SDL_GetError());
            return;
        }
    }
    ++plays_[std::string(name)];
    quietSince_ = -1;  // however soon it is over: the spell starts after it
}

void Audio::PlayLoop(std::string_view name) {
    tune_ = name;
    ApplyTune();
}

void Audio::StopLoop() {
    tune_.clear();
    ApplyTune();
}

void Audio::SetMuted(bool muted) {
    muted_ = muted;
    if (mixerOpen_ && muted) mix->Mix_HaltChannel(-1);
    ApplyTune();
}

void Audio::SetPaused(bool paused) {
    paused_ = paused;
    if (mixerOpen_) {
        if (paused)
            mix->Mix_Pause(-1);
        else
            mix->Mix_Resume(-1);
    }
    ApplyTune();  // at the resume, a tune held past a quiet spell opens the device again
    if (mixerOpen_) SetAudioDeviceAsleep(paused);
}

void Audio::SetTuneHeld(bool held) {
    tuneHeld_ = held;
    ApplyTune();
}

void Audio::ApplyTune() {
    if (!open_) return;
    if (tune_.empty() || muted_) {
        if (mixerOpen_) mix->Mix_HaltMusic();
        playingTune_.clear();
        heldTune_.clear();  // stopped: it starts from its beginning next time
        return;
    }
    // Held, with the device closed by a quiet spell: it waits until it is to be heard.
    if (!mixerOpen_ && (paused_ || tuneHeld_)) return;
    if (!EnsureMixer()) return;
    if (playingTune_ != tune_ || !mix->Mix_PlayingMusic()) {
        Mix_Music* music = Music(tune_);
        if (!music || mix->Mix_PlayMusic(music, -1) != 0) {
            playingTune_.clear();
            return;
        }
        playingTune_ = tune_;
        // Where it was held goes on; SDL_mixer's WAV seek lands on the whole second before.
        if (heldTune_ == tune_)
            mix->Mix_SetMusicPosition(heldTuneSeconds_);
        else
            ++plays_[tune_];
        heldTune_.clear();
    }
    if (paused_ || tuneHeld_)
        mix->Mix_PauseMusic();
    else
        mix->Mix_ResumeMusic();
}

int Audio::playCount(std::string_view name) const {
    const auto found = plays_.find(name);
    return found == plays_.end() ? 0 : found->second;
}

int Audio::EffectsAudible() const {
    if (!mixerOpen_) return 0;
    int audible = 0;
    for (int channel = 0, channels = mix->Mix_AllocateChannels(-1); channel < channels; ++channel)
        if (mix->Mix_Playing(channel) && !mix->Mix_Paused(channel)) ++audible;
    return audible;
}

double Audio::tuneSeconds() const {
    if (mixerOpen_ && !playingTune_.empty() && mix->Mix_PlayingMusic())
        return mix->Mix_GetMusicPosition(music_.at(playingTune_).get());
    return heldTune_.empty() ? 0 : heldTuneSeconds_;
}

bool Audio::TuneAudible() const {
    return mixerOpen_ && mix->Mix_PlayingMusic() && !mix->Mix_PausedMusic();
}

void PlaySound(std::string_view name) {
    if (Audio* audio = Audio::Current()) audio->Play(name);
}

}  // namespace plat
