#include "engine/Prefs.hpp"

#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"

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
        Log::Error("prefs.json is not a JSON object (" + err +
                   "); starting with empty preferences, old file kept as prefs.json.broken");
        Files::WriteAtomic(Prefs::FilePath() + ".broken", text);
        return;
    }
    for (auto& [k, v] : j->items()) {
        if (v.is_string()) S().values[k] = v.get<std::string>();
        else S().values[k] = v.dump();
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
