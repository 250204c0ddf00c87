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
    // Values differ from the file's: a save with nothing changed leaves a large file alone.
    bool changed = true;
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

constexpr bool PrefsIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One JSON text at `at` made of plain characters and the short escapes; false for anything else.
bool PrefsReadPlainText(const std::string& text, std::size_t& at, std::string& out) {
    const std::size_t n = text.size();
    if (at >= n || text[at] != '"') return false;
    ++at;
    out.clear();
    for (;;) {
        std::size_t run = at;
        while (run < n) {
            const auto c = static_cast<unsigned char>(text[run]);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
            ++run;
        }
        out.append(text, at, run - at);
        at = run;
        if (at >= n) return false;
        if (text[at] == '"') {
            ++at;
            return true;
        }
        if (text[at] != '\\' || at + 1 >= n) return false; // a control character or past ASCII
        switch (text[at + 1]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            default: return false;
        }
        at += 2;
    }
}

// The file as Save writes it, one object of plain text values, read at memory speed: a save of
// a long history is megabytes of one escaped value. False leaves `out` alone; the full parser
// then reads the file, and answers for whatever this reader does not take.
bool PrefsReadPlainObject(const std::string& text, std::size_t maxKeys, std::map<std::string, std::string>& out) {
    const std::size_t n = text.size();
    std::size_t at = 0;
    const auto skipSpace = [&] {
        while (at < n && PrefsIsSpace(text[at])) ++at;
    };
    std::map<std::string, std::string> values;
    skipSpace();
    if (at >= n || text[at] != '{') return false;
    ++at;
    skipSpace();
    if (at < n && text[at] == '}') {
        ++at;
    } else {
        std::string key, value;
        for (;;) {
            if (!PrefsReadPlainText(text, at, key)) return false;
            skipSpace();
            if (at >= n || text[at] != ':') return false;
            ++at;
            skipSpace();
            if (!PrefsReadPlainText(text, at, value)) return false;
            values[key] = std::move(value); // a repeated key takes the last value, as the parser does
            skipSpace();
            if (at < n && text[at] == ',') {
                ++at;
                skipSpace();
                continue;
            }
            if (at < n && text[at] == '}') {
                ++at;
                break;
            }
            return false;
        }
    }
    skipSpace();
    if (at != n || values.size() > maxKeys) return false;
    out = std::move(values);
    return true;
}

void EnsureLoaded() {
    if (S().loaded) return;
    S().loaded = true;
    S().values.clear();
    S().readFailed = false;
    S().changed = true;
    std::string text;
    std::string err;
    // Room for the largest save the load reads, escaped as a text value, beside the rest.
    constexpr std::size_t kMaxPrefsBytes = 80u << 20;
    switch (Files::Read(Prefs::FilePath(), text, &err, kMaxPrefsBytes)) {
        case Files::ReadStatus::Missing: return;
        case Files::ReadStatus::Failed:
        case Files::ReadStatus::TooLarge:
            // A file past the cap is not read at all; it may still hold the player's save, so it
            // is treated as unreadable rather than as broken.
            S().readFailed = true;
            Log::Error(Prefs::FilePath() + " cannot be read (" + err +
                       "); playing on defaults, the file is left untouched and not written this session");
            return;
        case Files::ReadStatus::Ok: break;
    }
    if (PrefsReadPlainObject(text, kMaxJsonObjectKeys, S().values)) {
        S().changed = false;
        return;
    }
    auto j = ParseJson(text, &err, {kMaxPrefsBytes, kMaxJsonObjectKeys});
    if (!j || !j->is_object()) {
        if (j) err = std::string("holds ") + j->type_name();
        const std::string kept = KeepBrokenPrefs(text);
        Log::Error("prefs.json is not a JSON object (" + err + "); starting with empty preferences, old file kept as " +
                   kept);
        return;
    }
    bool allText = true;
    for (auto& [k, v] : j->items()) {
        if (v.is_string()) {
            S().values[k] = std::move(v.get_ref<std::string&>());
        } else {
            // Every value is a text; another kind is kept as its JSON text, so nothing is lost.
            Log::Warning("prefs.json key \"" + k + "\": " + v.type_name() + " where a text was expected; read as " +
                         (v.dump().size() > 40 ? v.dump().substr(0, 40) + "..." : v.dump()));
            S().values[k] = v.dump();
            allText = false; // written back as text on the next save
        }
    }
    S().changed = !allText;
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
    auto [it, added] = S().values.try_emplace(key, value);
    if (added) {
        S().changed = true;
    } else if (it->second != value) {
        it->second = value;
        S().changed = true;
    }
}

void Prefs::DeleteKey(const std::string& key) {
    EnsureLoaded();
    if (S().values.erase(key) > 0) S().changed = true;
}

void Prefs::DeleteAll() {
    EnsureLoaded();
    S().values.clear();
    S().changed = true;
}

bool Prefs::Save() {
    EnsureLoaded();
    if (S().readFailed) {
        Log::Warning(FilePath() + " was not read; write skipped");
        return false;
    }
    // The file already holds these values; it is written again only when it went missing.
    if (!S().changed && Files::Exists(FilePath())) return true;
    Json j = Json::object();
    for (auto& [k, v] : S().values) j[k] = v;
    if (!Files::WriteAtomic(FilePath(), PrettyJson(j))) return false;
    S().changed = false;
    return true;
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
