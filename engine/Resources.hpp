#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Game data by resource path, e.g. "JsonData/balance" → data/JsonData/balance.json
/// (or .txt / .tsv / no extension, first found).
class Resources {
public:
    static std::optional<std::string> LoadText(const std::string& resourcePath);
    static bool Exists(const std::string& resourcePath);
    /// The file a resource path resolves to, or empty.
    static std::string Resolve(const std::string& resourcePath);
    /// Resource paths (without extension) of the files directly in a folder, sorted.
    static std::vector<std::string> List(const std::string& folder);
};

} // namespace engine
