#pragma once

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
    static std::optional<std::string> ReadText(const std::string& path);
    static bool Exists(const std::string& path);
    /// Writes through a temp file, flush and rename, so a crash leaves the old file or the new one.
    static bool WriteAtomic(const std::string& path, const std::string& contents);
    static bool MakeDirs(const std::string& path);
};

} // namespace engine
