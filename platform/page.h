#pragma once
// The web page around the game: the browser build's seams (page_web.cpp and
// page_time_web.cpp, emscripten only).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace plat {

class Host;

// Hands the frame loop to the browser: RunFrame once per display refresh until the host
// quits. The page's visibility pauses and resumes the game; leaving the page quits it.
// Does not return: main() stops here, its locals (the engine, the host) live on.
void RunPageFrames(Host& host);

// Copies the save files from memory to the browser's storage (IndexedDB), in the
// background; a copy asked for while one runs follows it.
void PersistPageFiles();

// A browser has no UDP, so the page's own server tells the time, in the Date header of its
// answer. `finish` gets, on the main thread, the time in milliseconds since 1900-01-01
// 00:00:00 UTC (second precision), or nothing and why: no answer within timeoutMs, no Date
// header, or one that is not a date.
void AskPageForTime(
    int timeoutMs,
    std::function<void(std::optional<std::int64_t> millis, std::string error)> finish);

}  // namespace plat
