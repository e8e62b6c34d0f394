#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/audio_driver.h"
#include "platform/log.h"

namespace plat {

namespace {
Audio* current = nullptr;
// The title's tune sits under the effects.
constexpr int kTuneVolume = MIX_MAX_VOLUME / 2;
}  // namespace

void Audio::ChunkFree::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}
void Audio::MusicFree::operator()(Mix_Music* music) const {
    Mix_FreeMusic(music);
}

Audio::Audio(std::filesystem::path folder) : folder_(std::move(folder)) {
    current = this;
    QuietAudioDriver();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("audio: no sound device, the game runs silent (") + SDL_GetError() +
                  ")");
        return;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Info(std::string("audio: no sound device, the game runs silent (") + Mix_GetError() +
                  ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_VolumeMusic(kTuneVolume);
    Log::Info(std::string("audio: sound through ") + SDL_GetCurrentAudioDriver());
}

Audio::~Audio() {
    if (current == this) current = nullptr;
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    chunks_.clear();
    music_.clear();
    Mix_CloseAudio();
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
    Mix_Chunk* chunk = data ? Mix_LoadWAV_RW(data, 1) : nullptr;
    if (!chunk) Log::Error("audio: cannot load " + file.string() + ": " + SDL_GetError());
    return chunks_.emplace(name, chunk).first->second.get();
}

Mix_Music* Audio::Music(std::string_view name) {
    if (auto found = music_.find(name); found != music_.end()) return found->second.get();
    const std::filesystem::path file = FileOf(name);
    SDL_RWops* data = SDL_RWFromFile(file.c_str(), "rb");
    Mix_Music* music = data ? Mix_LoadMUS_RW(data, 1) : nullptr;
    if (!music) Log::Error("audio: cannot load " + file.string() + ": " + SDL_GetError());
    return music_.emplace(name, music).first->second.get();
}

void Audio::Play(std::string_view name) {
    if (!open_ || muted_ || paused_) return;
    Mix_Chunk* chunk = Chunk(name);
    if (!chunk) return;
    // Every channel busy: the newest sound answers what the player just did, so it takes
    // the channel of the one that has played longest.
    if (Mix_PlayChannel(-1, chunk, 0) < 0) {
        const int oldest = Mix_GroupOldest(-1);
        if (oldest >= 0) Mix_HaltChannel(oldest);
        if (oldest < 0 || Mix_PlayChannel(oldest, chunk, 0) < 0) {
            Log::Debug("audio: no channel for " + std::string(name) + ": " + Mix_GetError());
            return;
        }
    }
    ++plays_[std::string(name)];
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
    if (open_ && muted) Mix_HaltChannel(-1);
    ApplyTune();
}

void Audio::SetPaused(bool paused) {
    paused_ = paused;
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
    ApplyTune();
}

void Audio::SetTuneHeld(bool held) {
    tuneHeld_ = held;
    ApplyTune();
}

void Audio::ApplyTune() {
    if (!open_) return;
    if (tune_.empty() || muted_) {
        Mix_HaltMusic();
        playingTune_.clear();
        return;
    }
    if (playingTune_ != tune_ || !Mix_PlayingMusic()) {
        Mix_Music* music = Music(tune_);
        if (!music || Mix_PlayMusic(music, -1) != 0) {
            playingTune_.clear();
            return;
        }
        playingTune_ = tune_;
        ++plays_[tune_];
    }
    if (paused_ || tuneHeld_)
        Mix_PauseMusic();
    else
        Mix_ResumeMusic();
}

int Audio::playCount(std::string_view name) const {
    const auto found = plays_.find(name);
    return found == plays_.end() ? 0 : found->second;
}

int Audio::EffectsAudible() const {
    if (!open_) return 0;
    int audible = 0;
    for (int channel = 0, channels = Mix_AllocateChannels(-1); channel < channels; ++channel)
        if (Mix_Playing(channel) && !Mix_Paused(channel)) ++audible;
    return audible;
}

bool Audio::TuneAudible() const {
    return open_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void PlaySound(std::string_view name) {
    if (Audio* audio = Audio::Current()) audio->Play(name);
}

}  // namespace plat
