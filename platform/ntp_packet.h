#pragma once
// The 48-byte NTP header as both ends of the time query use it; multi-byte
// fields are big-endian.
#include <cstddef>
#include <cstdint>

namespace plat::ntp {

constexpr std::size_t kPacketSize = 48;

inline std::uint64_t ReadBigEndian(const std::uint8_t* at, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | at[i];
    return value;
}

// A 64-bit time stamp (seconds and fraction) into its eight bytes.
inline void PutTimestamp(std::uint8_t* at, std::uint64_t value) {
    for (int i = 7; i >= 0; --i, value >>= 8) at[i] = static_cast<std::uint8_t>(value & 0xFF);
}

}  // namespace plat::ntp
