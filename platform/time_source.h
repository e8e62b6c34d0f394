#pragma once
// Where the network clock's time comes from, one file per platform: on a desktop
// (time_source.cpp) an SNTP query to the time server on a thread of its own; in a
// browser, which cannot send UDP (time_source_web.cpp), the Date header of the page's
// own server, with the same time-out.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct TimeAnswer {
    std::optional<std::int64_t> millis;  // the time in ms since 1900-01-01 00:00:00 UTC
    std::string error;                   // why there is none
    std::vector<std::string> skipNotes;  // datagrams that were not the answer, one per kind
};

// Starts one query. `finish` gets its answer once: on the query's own thread (so it
// only hands the answer over) or on the main thread. Quitting never waits for it.
void AskNetworkTime(const std::string& host, std::uint16_t port, int timeoutMs,
                    std::function<void(TimeAnswer)> finish);

}  // namespace plat
