// The browser's time source: a page cannot send UDP, so its own server tells the time.
#include "platform/time_source.h"

#include <emscripten.h>

#include <map>
#include <utility>

#include "platform/http_date.h"

namespace plat {
namespace {
using Finish = std::function<void(TimeAnswer)>;
std::map<int, Finish> pending;  // by request number
int lastRequest = 0;

constexpr std::int64_t kSecondsFrom1900To1970 = 2208988800;

// A HEAD request for the page itself: any server sends its Date with any answer, and the
// test server sees the page's own query (?time=fail) in it. Never from a cache.
EM_JS(void, FetchPageDate, (int request, int timeoutMs), {
    var controller = new AbortController();
    var timer = setTimeout(
        function() { controller.abort(); }, timeoutMs);
    var answer = function(date, error) {
        clearTimeout(timer);
        Module['ccall']('spotdiff_page_time', null, [ 'number', 'string', 'string' ],
                        [ request, date, error ]);
    };
    fetch(location.href, {method : 'HEAD', cache : 'no-store', signal : controller.signal})
        .then(
            function(response) { answer(response.headers.get("Date") || "", ""); },
            function(error) {
                answer("", controller.signal.aborted ? "HTTP: no answer from " + location.origin +
                                                           " within " + timeoutMs + " ms"
                                                     : "HTTP: " + location.origin + ": " + error);
            });
});
}  // namespace

// The answer comes on the main thread, in whole seconds, from the server that served the
// page: `host` and `port` are the desktop's time server, not asked here.
void AskNetworkTime(const std::string&, std::uint16_t, int timeoutMs, Finish finish) {
    const int request = ++lastRequest;
    pending.emplace(request, std::move(finish));
    FetchPageDate(request, timeoutMs);
}

extern "C" EMSCRIPTEN_KEEPALIVE void spotdiff_page_time(int request, const char* date,
                                                        const char* error) {
    const auto found = pending.find(request);
    if (found == pending.end()) return;
    const Finish finish = std::move(found->second);
    pending.erase(found);
    const std::string header = date;
    TimeAnswer answer;
    if (*error) {
        answer.error = error;
    } else if (header.empty()) {
        answer.error = "HTTP: the page's server sent no Date header";
    } else if (const std::optional<std::int64_t> seconds = plat::ParseHttpDate(header)) {
        answer.millis = (*seconds + kSecondsFrom1900To1970) * 1000;
    } else {
        answer.error = "HTTP: the Date header \"" + header + "\" is not a date";
    }
    finish(std::move(answer));
}

}  // namespace plat
