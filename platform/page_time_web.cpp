/*
 * Asks the page's server for the time with a browser fetch and passes the result to a C++
 * callback. Each request has a number that travels through the JavaScript and comes back with the
 * answer, where it picks the waiting callback out of a shared map.
 */
#include "platform/page.h"

#include <emscripten.h>

#include <map>
#include <utility>

#include "platform/http_date.h"

namespace plat {
namespace {
using Finish = std::function<void(std::optional<std::int64_t>, std::string)>;
std::map<int, Finish> pending;  // by request number
int lastRequest = 0;

// 70 years with 17 leap days: 25,567 days of 86,400 seconds.
constexpr std::int64_t kSecondsFrom1900To1970 = 2208988800;

// A HEAD request for the page itself: any server sends its Date with any answer, and the
// test server sees the page's own query (?time=fail) in it. Never from a cache.
EM_JS(void, FetchPageDate, (int request, int timeoutMs), {
    var controller = new AbortController();
    var timer = setTimeout(
        function() { controller.abort(); }, timeoutMs);
    var answer = function(date, error) {
        // Both outcomes come through here, so the timer does not outlive the request.
        clearTimeout(timer);
        Module['ccall']('spotdiff_page_time', null, [ 'number', 'string', 'string' ],
                        [ request, date, error ]);
    };
    fetch(location.href, {method : 'HEAD', cache : 'no-store', signal : controller.signal})
        .then(
            function(response) { answer(response.headers.get("Date") || "", ""); },
            function(error) {
                // An abort comes only from the timer, so it is reported as a timeout; other
                // failures carry the browser's own error.
                answer("", controller.signal.aborted ? "HTTP: no answer from " + location.origin +
                                                           " within " + timeoutMs + " ms"
                                                     : "HTTP: " + location.origin + ": " + error);
            });
});
}  // namespace

void AskPageForTime(int timeoutMs, Finish finish) {
    const int request = ++lastRequest;
    // Stored before the fetch starts, so that the answer finds its callback.
    pending.emplace(request, std::move(finish));
    FetchPageDate(request, timeoutMs);
}

extern "C" EMSCRIPTEN_KEEPALIVE void spotdiff_page_time(int request, const char* date,
                                                        const char* error) {
    const auto found = pending.find(request);
    if (found == pending.end()) return;
    // Moved out and erased before it is called, so each callback runs at most once and may itself
    // start a new request.
    const Finish finish = std::move(found->second);
    pending.erase(found);
    const std::string header = date;
    if (*error) return finish(std::nullopt, error);
    if (header.empty()) return finish(std::nullopt, "HTTP: the page's server sent no Date header");
    const std::optional<std::int64_t> seconds = plat::ParseHttpDate(header);
    if (!seconds)
        return finish(std::nullopt, "HTTP: the Date header \"" + header + "\" is not a date");
    // Unix second 0 becomes 2,208,988,800,000 ms; the sum is 64-bit, as int64_t seconds are used
    // throughout.
    finish((*seconds + kSecondsFrom1900To1970) * 1000, "");
}

}  // namespace plat
