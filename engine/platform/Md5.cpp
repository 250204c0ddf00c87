/*
 * Hashes a byte string through OpenSSL's EVP interface and spells the digest in lowercase hex; if
 * no digest can be made it logs an error and returns an empty string.
 */
#include "engine/platform/Md5.hpp"

#include "engine/Log.hpp"

#include <openssl/evp.h>

namespace engine {

std::string Md5::Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1 &&
              EVP_DigestUpdate(ctx, bytes.data(), bytes.size()) == 1 && EVP_DigestFinal_ex(ctx, digest, &len) == 1;
    // Freeing a null context does nothing, so a failed allocation needs no branch.
    EVP_MD_CTX_free(ctx);
    if (!ok) {
        // Only a crypto library without MD5 (a FIPS-only build) gets here.
        Log::Error("md5: digest unavailable");
        return {};
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    for (unsigned int i = 0; i < len; ++i) {
        // High nibble first: byte 0x3A becomes "3a".
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0xF]);
    }
    return out;
}

} // namespace engine
