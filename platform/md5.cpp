/*
 * Hashes the whole view in one OpenSSL call, and throws unless it succeeds with exactly 16 bytes
 * written.
 */
#include "platform/md5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace plat {

Md5Digest Md5(std::string_view bytes) {
    Md5Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
        length != digest.size())
        throw std::runtime_error("MD5: the digest library failed");
    return digest;
}

}  // namespace plat
