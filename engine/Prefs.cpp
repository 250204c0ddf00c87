#include "engine/Prefs.hpp"

#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace engine {
namespace {

struct State {
    bool loaded = false;
    // The file exists but could not be read: it may hold a good save, so it is never written over.
    bool readFailed = false;
    std::map<std::string, std::string> values;
};

State& S() {
    static State s;
    return s;
}

// The kept originals of the file, oldest first: their names sort by the time they were kept.
std::vector<std::filesystem::path> KeptBrokenPrefs() {
    namespace fs = std::filesystem;
    const fs::path file(Prefs::FilePath());
    const std::string prefix = file.filename().string() + Prefs::kBrokenSuffix;
    std::vector<fs::path> kept;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(file.parent_path(), ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0) kept.push_back(e.path());
    std::sort(kept.begin(), kept.end());
    return kept;
}

// A new file for each original, named by its time, so a later repair never writes over one.
// The same text found again at a later start is kept once: a second copy would push an older
// original out.
std::string KeepBrokenPrefs(const std::string& text) {
    namespace fs = std::filesystem;
    for (const auto& p : KeptBrokenPrefs()) {
        auto old = Files::ReadText(p.string());
        if (old && *old == text) return p.filename().string();
    }
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &tm);
    // A counter after the time, above any of the same second still kept: the names sort by
    // age, and a freed name is never taken again by a newer original.
    const std::string base = Prefs::FilePath() + Prefs::kBrokenSuffix + stamp + "-";
    const std::string baseName = fs::path(base).filename().string();
    int last = 0;
    for (const auto& p : KeptBrokenPrefs()) {
        const std::string name = p.filename().string();
        if (name.rfind(baseName, 0) == 0) last = std::max(last, std::atoi(name.c_str() + baseName.size()));
    }
    char counter[16];
    std::snprintf(counter, sizeof counter, "%03d", last + 1);
    const std::string path = base + counter;
    if (!Files::WriteAtomic(path, text)) return "nowhere (" + path + " cannot be written)";
    const auto kept = KeptBrokenPrefs();
    std::error_code ec;
    for (std::size_t i = 0; i + Prefs::kKeptBrokenFiles < kept.size(); ++i) fs::remove(kept[i], ec);
    return fs::path(path).filename().string();
}

void EnsureLoaded() {
    if (S().loaded) return;
    S().loaded = true;
    S().values.clear();
    S().readFailed = false;
    std::string text;
    std::string err;
    switch (Files::Read(Prefs::FilePath(), text, &err)) {
        case Files::ReadStatus::Missing: return;
        case Files::ReadStatus::Failed:
            S().readFailed = true;
            Log::Error(Prefs::FilePath() + " cannot be read (" + err +
                       "); playing on defaults, the file is left untouched and not written this session");
            return;
        case Files::ReadStatus::Ok: break;
    }
    // Room for the largest save the load reads, escaped as a text value, beside the rest.
    constexpr std::size_t kMaxPrefsBytes = 80u << 20;
    auto j = ParseJson(text, &err, {kMaxPrefsBytes, kMaxJsonObjectKeys});
    if (!j || !j->is_object()) {
        if (j) err = std::string("holds ") + j->type_name();
        const std::string kept = KeepBrokenPrefs(text);
        Log::Error("prefs.json is not a JSON object (" + err + "); starting with empty preferences, old file kept as " +
                   kept);
        return;
    }
    for (auto& [k, v] : j->items()) {
        if (v.is_string()) {
            S().values[k] = v.get<std::string>();
            continue;
        }
        // Every value is a text; another kind is kept as its JSON text, so nothing is lost.
        Log::Warning("prefs.json key \"" + k + "\": " + v.type_name() + " where a text was expected; read as " +
                     (v.dump().size() > 40 ? v.dump().substr(0, 40) + "..." : v.dump()));
        S().values[k] = v.dump();
    }
}

} // namespace

std::string Prefs::FilePath() { return Paths::AppDataFile("prefs.json"); }

bool Prefs::HasKey(const std::string& key) {
    EnsureLoaded();
    return S().values.count(key) > 0;
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
    EnsureLoaded();
    auto it = S().values.find(key);
    return it == S().values.end() ? fallback : it->second;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    EnsureLoaded();
    S().values[key] = value;
}

void Prefs::DeleteKey(const std::string& key) {
    EnsureLoaded();
    S().values.erase(key);
}

void Prefs::DeleteAll() {
    EnsureLoaded();
    S().values.clear();
}

bool Prefs::Save() {
    EnsureLoaded();
    if (S().readFailed) {
        Log::Warning(FilePath() + " was not read; write skipped");
        return false;
    }
    Json j = Json::object();
    for (auto& [k, v] : S().values) j[k] = v;
    return Files::WriteAtomic(FilePath(), PrettyJson(j));
}

bool Prefs::ReadFailed() {
    EnsureLoaded();
    return S().readFailed;
}

void Prefs::Reload() {
    S().loaded = false;
    EnsureLoaded();
}

} // namespace engine
