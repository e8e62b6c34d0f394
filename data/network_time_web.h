#pragma once
// The browser build's time query (network_time_web.cpp): a browser has no UDP, so the
// page's own server tells the time through the Date header of its answer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Asks the page's origin; `finish` gets, on the main thread, the time in milliseconds since
// 1900-01-01 00:00:00 UTC, or nothing and why: no answer within timeoutMs, no Date header,
// or one that is not a date.
void AskPageForTime(
    int timeoutMs,
    std::function<void(std::optional<std::int64_t> millis, std::string error)> finish);
