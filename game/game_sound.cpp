#include "game/game_sound.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/save_store.h"

const plat::FieldTable<SoundRecord>& SoundRecord::Fields() {
    static const plat::FieldTable<SoundRecord> table{
        .fields = {plat::Field("soundOn", &SoundRecord::soundOn)},
    };
    return table;
}

void GameSound::OnCreated() {
    const std::string folder = tree().resources().root() + "/" + SOUND_FOLDER;
    audio_ = std::make_unique<plat::Audio>(folder);
    auto unreadable = [](const char* why) {
        plat::Log::Error(std::string("GameSound/OnCreated()/ 声音设置无法读取，声音保持开启：") +
                         why);
    };
    try {
        plat::SaveStore::ReadInto(STORE_KEY, record_);
    } catch (const plat::SaveStoreError& e) {
        if (e.kind() != plat::SaveStoreError::Kind::Missing) unreadable(e.what());
    } catch (const std::exception& e) {  // no save folder at all
        unreadable(e.what());
    }
    audio_->SetMuted(!record_.soundOn);
    audio_->SetPaused(tree().engine().paused());
    quietService_ = tree().engine().AddPreFrameService([this] { audio_->CloseWhenQuiet(); });
}

void GameSound::OnDestroyed() {
    if (quietService_) tree().engine().RemovePreFrameService(quietService_);
    audio_.reset();
}

void GameSound::SetSoundOn(bool on) {
    if (on == record_.soundOn) return;
    record_.soundOn = on;
    audio_->SetMuted(!on);
    try {
        plat::SaveStore::Write(STORE_KEY, record_);
    } catch (const std::exception& e) {
        plat::Log::Error(std::string("GameSound/SetSoundOn()/ 声音设置未能保存：") + e.what());
    }
}

void GameSound::PlayTitleTune(bool play) {
    if (play)
        audio_->PlayLoop(sound::TITLE);
    else
        audio_->StopLoop();
}

void GameSound::OnAppPause(bool paused) {
    audio_->SetPaused(paused);
}
