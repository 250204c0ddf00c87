#pragma once

#include <string>
#include <vector>

/// Checksum store: keeps an MD5 of guarded preferences under "CHECKSUM" + salt.
class SafePrefs {
public:
    static inline const std::string kChecksumPrefix = "CHECKSUM";

    /// Keeps the salt and the guarded names, then stamps the current values at once (Save).
    SafePrefs(std::string key, std::vector<std::string> properties);

    /// Stores GenerateChecksum() under "CHECKSUM" + salt and flushes the preference store.
    void Save();
    /// MD5 over every guarded name, ":" and its stored text (when present), then the salt.
    std::string GenerateChecksum() const;
    /// True when the stored checksum is missing or differs from GenerateChecksum().
    bool HasBeenEdited() const;
    /// The preference name the checksum lives under.
    std::string ChecksumKey() const { return kChecksumPrefix + key; }

    /// MD5 of the input's bytes as 32 lowercase hexadecimal digits.
    static std::string Md5Sum(const std::string& input);

    std::string key;
    std::vector<std::string> properties;
};
