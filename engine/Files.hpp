#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace engine {

/// Where things live: `data/` (read-only game data) and the app-data folder (writable).
class Paths {
public:
    static void SetDataDir(std::string dir);
    static const std::string& DataDir();
    /// The app-data folder; created on first use. Defaults to $XDG_DATA_HOME/orbitrun.
    static void SetAppDataDir(std::string dir);
    static const std::string& AppDataDir();
    static std::string AppDataFile(const std::string& name);
};

class Files {
public:
    enum class ReadStatus { Ok, Missing, Failed, TooLarge };
    static constexpr std::size_t kNoCap = static_cast<std::size_t>(-1);
    /// Reads a whole file; Missing only when there is no such file, Failed (with the reason in
    /// `error`) when it exists but cannot be read, TooLarge (its size and the cap in `error`)
    /// when it holds more than maxBytes: the size is asked before reading, so a huge file is
    /// refused without being read, and a file that grows while read stops at the cap.
    static ReadStatus Read(const std::string& path, std::string& out, std::string* error = nullptr,
                           std::size_t maxBytes = kNoCap);
    /// The text, or nullopt when the file is missing, unreadable or past maxBytes.
    static std::optional<std::string> ReadText(const std::string& path, std::size_t maxBytes = kNoCap);
    static bool Exists(const std::string& path);
    /// Writes through a temp file, sync and rename, so a crash leaves the old file or the new one.
    /// On any failure: false, a log line, the old file untouched and no temp file left.
    static bool WriteAtomic(const std::string& path, const std::string& contents);
    static bool MakeDirs(const std::string& path);
};

} // namespace engine
