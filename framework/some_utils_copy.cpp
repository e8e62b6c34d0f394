/*
 * Produces MD5 texts: both public functions hash the whole string and share Hex, differing in the
 * range of digest bytes and the case of the digits.
 */
#include "framework/some_utils_copy.h"

#include "platform/md5.h"

namespace SomeUtils {
namespace {
std::string Hex(const std::uint8_t* bytes, std::size_t count, const char* digits) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        // High half first, so the byte 0x3F becomes "3f" with lowercase digits.
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}
}  // namespace

std::string Md5Sum(const std::string& strToEncrypt) {
    const plat::Md5Digest digest = plat::Md5(strToEncrypt);
    return Hex(digest.data(), digest.size(), "0123456789abcdef");
}

std::string GetMd5Str1(const std::string& ConvertString) {
    const plat::Md5Digest digest = plat::Md5(ConvertString);
    return Hex(digest.data() + 4, 8, "0123456789ABCDEF");
}

}  // namespace SomeUtils
