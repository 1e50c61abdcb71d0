/*
 * Hashes the bytes with OpenSSL's one-shot SHA256 and writes each digest byte as two hex digits,
 * high half first, so 0xa7 becomes "a7".
 */
#include "server/Sha256.h"

#include <openssl/sha.h>

std::string Sha256::hexOf(std::string_view bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * SHA256_DIGEST_LENGTH);
    for (const unsigned char byte : digest) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 15]);
    }
    return hex;
}
