#pragma once
// The date of an HTTP answer (its Date header), as servers send it (IMF-fixdate,
// RFC 9110 section 5.6.7): "Sun, 06 Nov 1994 08:49:37 GMT".
#include <cstdint>
#include <optional>
#include <string_view>

namespace plat {

// Seconds since 1970-01-01 00:00:00 UTC; nothing for any other text, a wrong weekday
// or a day the calendar does not have included.
std::optional<std::int64_t> ParseHttpDate(std::string_view text);

}  // namespace plat
