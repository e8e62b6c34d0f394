/*
 * Writes SaveData out on pause, but not on resume, and on quit.
 */
#include "game/on_app_sc.h"

#include "data/save_data.h"

void OnAppSc::OnAppPause(bool paused) {
    if (paused) SaveData::Ins().Save();
}

void OnAppSc::OnAppQuit() {
    SaveData::Ins().Save();
}
