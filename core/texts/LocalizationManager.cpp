/*
 * Turns one tab-separated table into the key-to-text map that the lookups read. Creation picks the
 * language code first and then parses the table, because the code decides which column is kept;
 * the other languages are not stored. Rows whose cell count differs from the header's pass through
 * CorrectLineArray before their text is taken. The code and the map are static, so lookups need no
 * instance, but until the table is loaded they return the missing-text marker.
 */
#include "core/texts/LocalizationManager.hpp"

#include "core/startup/ManagerRule.hpp"

#include "engine/Log.hpp"
#include "engine/Resources.hpp"

#include <algorithm>

namespace {

constexpr char kLineSeparator = '\n';
constexpr char kCellSeparator = '\t';
constexpr char kQuote = '"';
// The key the header row's faults are said under.
const std::string kLocKitHeaderKey = "header";

// Strips carriage returns at both ends. With CRLF lines the last header cell would otherwise read
// "Es\r" and never equal "Es".
std::string TrimCr(std::string s) {
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == '\r') ++b;
    while (e > b && s[e - 1] == '\r') --e;
    return s.substr(b, e - b);
}

// Keeps empty pieces and returns at least one: an empty string gives one empty cell, and "a", TAB,
// TAB, "b" gives three. ParseLocKit relies on this when it reads cells[0].
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = s.find(sep, start);
        if (at == std::string::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

bool HasQuote(const std::string& s) { return s.find(kQuote) != std::string::npos; }

// The exporter wraps a text in one pair of quotes; doubled quotes inside are the text's own
// and are turned back into one by the text element.
std::string StripOuterQuotes(std::string s) {
    // Each end is tested by itself. A text that is a single quote is empty after this step, hence
    // the second empty check before back().
    if (!s.empty() && s.front() == kQuote) s.erase(0, 1);
    if (!s.empty() && s.back() == kQuote) s.pop_back();
    return s;
}

} // namespace

void LocalizationManager::OnCreate() {
    // A duplicate stops here, so it does not read the table a second time.
    if (!RegisterManagerInstance(this, instance)) return;
    InitializeManager();
}

void LocalizationManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

void LocalizationManager::InitializeManager() {
    InitLanguageCode();
    LoadLocKitResource();
}

// The codes must equal the header cells letter for letter, since ParseLocKit compares them
// exactly.
std::string LocalizationManager::CodeForSystemLanguage(engine::SystemInfo::SystemLanguage language) {
    using L = engine::SystemInfo::SystemLanguage;
    switch (language) {
        case L::English: return "En";
        case L::French: return "Fr";
        case L::German: return "De";
        case L::Italian: return "It";
        case L::Russian: return "Ru";
        case L::Spanish: return "Es";
        default: return "En";
    }
}

void LocalizationManager::InitLanguageCode() {
    LanguageCode = "En";
    LanguageCode = CodeForSystemLanguage(engine::SystemInfo::Language());
    engine::Log::Info("LocalizationManager: language " + LanguageCode);
}

void LocalizationManager::LoadLocKitResource() {
    // Read raw: the texts may hold " //" (addresses, dates), which the text-resource comment
    // stripping would cut off together with the rest of the row.
    auto text = engine::Resources::LoadText(kLocKitResource);
    if (!text) {
        engine::Log::Error("LocalizationManager: table " + kLocKitResource + " is missing; every text shows \"" +
                           kMissingTextString + "\"");
        // Drops the texts of an earlier load, so a failed reload does not leave a mix of old
        // language and new code.
        localizedText.clear();
        return;
    }
    localizedText = ParseLocKit(*text, LanguageCode);
}

std::unordered_map<std::string, std::string> LocalizationManager::ParseLocKit(const std::string& table,
                                                                              const std::string& languageCode) {
    std::unordered_map<std::string, std::string> out;
    engine::json::FileValues said(kLocKitResource);
    // A byte-order mark is the editor's, not part of the header's first cell.
    const std::string_view bom = "\xEF\xBB\xBF";
    const std::vector<std::string> lines =
        Split(table.compare(0, bom.size(), bom) == 0 ? table.substr(bom.size()) : table, kLineSeparator);
    if (lines.empty()) return out;
    const std::vector<std::string> header = Split(TrimCr(lines[0]), kCellSeparator);
    std::size_t column = 1;
    bool found = false;
    // The search starts at 1 because column 0 holds the keys. With the header cells "key", "En",
    // "Fr", the code "Fr" picks column 2, while "De" is not found and leaves column at 1.
    for (std::size_t k = 1; k < header.size() && !found; ++k) {
        if (header[k] == languageCode) {
            column = k;
            found = true;
        }
    }
    if (header.size() < 2) said.Say(kLocKitHeaderKey, "names no language; no row has a text");
    else if (!found)
        said.Say(kLocKitHeaderKey, "has no column \"" + languageCode + "\"; column 1 (\"" + header[1] + "\") is read");
    out.reserve(lines.size());
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string line = TrimCr(lines[n]);
        std::vector<std::string> cells = Split(line, kCellSeparator);
        // A row with the header's cell count is used as split; any other count is re-joined, then
        // padded or cut to that width.
        if (cells.size() != header.size()) cells = CorrectLineArray(header, cells, &said);
        const std::string& key = cells[0];
        if (key.empty()) {
            if (line.find_first_not_of(kCellSeparator) != std::string::npos)
                said.Say("line " + std::to_string(n + 1), "a row without a key; dropped");
            continue;
        }
        // The bound matters when the header has a single cell: column is still 1, the row has only
        // its key, and the text stays empty.
        std::string text = column < cells.size() ? cells[column] : std::string();
        if (text.empty() && cells.size() > 1) text = cells[1];
        // emplace leaves an existing entry alone, which is what keeps the first of two rows with
        // the same key.
        if (!out.emplace(key, std::move(text)).second)
            said.Say(key, "repeats on line " + std::to_string(n + 1) + "; the first one is kept");
    }
    return out;
}

// Walks the cells once. A cell with a quote opens a run, and the next cell with a quote closes it;
// all between are joined with the TABs they were split at. For three columns, the cells k, "a, b",
// c become k, "a TAB b", c, and the outer quotes are then stripped. The result has exactly the
// header's width.
std::vector<std::string> LocalizationManager::CorrectLineArray(const std::vector<std::string>& firstLine,
                                                               const std::vector<std::string>& curLine,
                                                               engine::json::FileValues* said) {
    // At least 1, so the caller can read the key cell even when firstLine is empty.
    const std::size_t width = std::max<std::size_t>(firstLine.size(), 1);
    std::vector<std::string> out;
    out.reserve(width);
    bool inRun = false;
    std::string joined;
    for (const std::string& cell : curLine) {
        const bool quoted = HasQuote(cell);
        if (!inRun && !quoted) {
            out.push_back(cell);
        } else if (!inRun) {
            inRun = true;
            joined = cell + kCellSeparator;
        } else if (!quoted) {
            joined += cell + kCellSeparator;
        } else {
            // The TAB went back where the cells were split, so the text reads as it was written.
            out.push_back(joined + cell);
            joined.clear();
            inRun = false;
        }
    }
    // Taken from the raw row, before any joining. A row without a key stays silent here, as
    // ParseLocKit reports it itself.
    const std::string key = curLine.empty() ? std::string() : curLine[0];
    auto say = [&](const std::string& what) {
        if (said && !key.empty()) said->Say(key, what);
    };
    if (inRun) {
        say("a quote is not closed; the text runs to the end of the row");
        // While a run is open, joined ends with a TAB that was added in advance; it is cut off
        // here.
        out.push_back(joined.substr(0, joined.size() - 1));
    }
    if (out.size() > width)
        say(std::to_string(out.size()) + " cells for " + std::to_string(width) +
            " columns; the extra ones are dropped");
    else if (out.size() < width)
        say(std::to_string(out.size()) + " cells for " + std::to_string(width) +
            " columns; the missing texts read as column 1");
    // Pads with empty cells or drops the surplus at the end. ParseLocKit replaces an empty text
    // with column 1.
    out.resize(width);
    for (std::string& cell : out)
        if (HasQuote(cell)) cell = StripOuterQuotes(std::move(cell));
    return out;
}

// Only an unknown key gives the marker; a key whose text is empty returns the empty text.
std::string LocalizationManager::GetLocalizedValue(const std::string& key) {
    auto it = localizedText.find(key);
    return it == localizedText.end() ? kMissingTextString : it->second;
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key, const std::vector<std::string>& args) {
    return FillPlaceholders(GetLocalizedValue(key), args);
}

std::string LocalizationManager::FillPlaceholders(std::string text, const std::vector<std::string>& args) {
    // Each argument takes the first "%s" of the text as filled so far, searched from its start.
    for (const auto& a : args) {
        // "%s of %s" with "3" and "10" becomes "3 of 10". Because the search restarts at the
        // front, a "%s" inside an argument is filled by the next one: "%s" with "%s!" and "5" ends
        // as "5!".
        const std::size_t pos = text.find("%s");
        if (pos == std::string::npos) break;
        text.replace(pos, 2, a);
    }
    return text;
}
