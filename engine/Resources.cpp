/*
 * Turns resource paths into files under the data folder and reads them, so callers can name data
 * without its extension.
 */
#include "engine/Resources.hpp"

#include "engine/Files.hpp"

#include <algorithm>
#include <filesystem>

namespace engine {

std::string Resources::Resolve(const std::string& resourcePath) {
    // Two dots in a row anywhere, even inside a file name, resolve to nothing, so a path cannot
    // climb out through parent folders.
    if (resourcePath.find("..") != std::string::npos) return {};
    static const char* exts[] = {".json", ".txt", ".tsv", ""};
    for (const char* ext : exts) {
        std::string p = Paths::DataDir() + "/" + resourcePath + ext;
        std::error_code ec;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

std::optional<std::string> Resources::LoadText(const std::string& resourcePath) {
    std::string p = Resolve(resourcePath);
    if (p.empty()) return std::nullopt;
    return Files::ReadText(p);
}

bool Resources::Exists(const std::string& resourcePath) { return !Resolve(resourcePath).empty(); }

// With balance.json and balance.txt in one folder the same entry is listed twice; a missing folder
// gives an empty list.
std::vector<std::string> Resources::List(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(Paths::DataDir() + "/" + folder, ec)) {
        if (!e.is_regular_file()) continue;
        out.push_back(folder + "/" + e.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace engine
