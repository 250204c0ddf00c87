/*
 * Stamps a group of stored preferences with one salted MD5 and later compares the two.
 * Construction already stamps, so HasBeenEdited reports only differences that arise after the
 * latest Save.
 */
#include "core/save/SafePrefs.hpp"

#include "engine/Log.hpp"
#include "engine/platform/Md5.hpp"
#include "engine/Prefs.hpp"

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
        // An absent name still adds its "name:" part; a lone name "Save" holding "x" gives
        // "Save:x" followed by the salt.
        if (engine::Prefs::HasKey(name)) input += engine::Prefs::GetString(name);
    }
    input += key;
    return Md5Sum(input);
}

bool SafePrefs::HasBeenEdited() const {
    if (!engine::Prefs::HasKey(ChecksumKey())) return true;
    return engine::Prefs::GetString(ChecksumKey()) != GenerateChecksum();
}

std::string SafePrefs::Md5Sum(const std::string& input) { return engine::Md5::Hex(input); }
