#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace engine {

/// Key-value preferences with explicit save: prefs.json in the app-data folder, one JSON
/// object from name to text value, written atomically.
class Prefs {
public:
    static inline const std::string kBrokenSuffix = ".broken-";
    static constexpr std::size_t kKeptBrokenFiles = 5;

    static bool HasKey(const std::string& key);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    /// Writes the file; false (and a log line) on failure, and always after a failed read.
    static bool Save();
    /// Reads the file again (drops unsaved changes). A broken file is logged and kept aside in a
    /// file of its own named by its time and a counter (FilePath() + kBrokenSuffix + time), the
    /// kKeptBrokenFiles newest of them; an unreadable one is logged and left alone.
    static void Reload();
    static std::string FilePath();
    /// True when the file exists but could not be read: values are the defaults and Save() refuses.
    static bool ReadFailed();
};

} // namespace engine
