#pragma once
// MD5 digest (OpenSSL's libcrypto underneath).
#include <array>
#include <cstdint>
#include <string_view>

namespace plat {

using Md5Digest = std::array<std::uint8_t, 16>;

// Throws std::runtime_error when the digest library fails.
Md5Digest Md5(std::string_view bytes);

}  // namespace plat
