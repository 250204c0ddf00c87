#include "core/save/SafePrefs.hpp"

#include "engine/Log.hpp"
#include "engine/Prefs.hpp"

#include <openssl/evp.h>

#include <array>
#include <memory>

SafePrefs::SafePrefs(std::string key_, std::vector<std::string> properties_)
    : key(std::move(key_)), properties(std::move(properties_)) {
    Save();
}

void SafePrefs::Save() {
    engine::Prefs::SetString(ChecksumKey(), GenerateChecksum());
    engine::Prefs::Save();
}

std::string SafePrefs::GenerateChecksum() const {
    std::string input;
    for (const std::string& name : properties) {
        input += name + ":";
        if (engine::Prefs::HasKey(name)) input += engine::Prefs::GetString(name);
    }
    input += key;
    return Md5Sum(input);
}

bool SafePrefs::HasBeenEdited() const {
    if (!engine::Prefs::HasKey(ChecksumKey())) return true;
    return engine::Prefs::GetString(ChecksumKey()) != GenerateChecksum();
}

std::string SafePrefs::Md5Sum(const std::string& input) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), input.data(), input.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1) {
        engine::Log::Error("SafePrefs: MD5 digest failed");
        return {};
    }
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0x0f];
    }
    return out;
}
