// Sha256: the SHA-256 of some bytes as 64 lowercase hex digits. Depends on OpenSSL's libcrypto.
#pragma once

#include <string>
#include <string_view>

class Sha256 {
public:
    static std::string hexOf(std::string_view bytes);
};
