/*
 * Reports the device's language, country, names and operating system from environment variables,
 * system calls and files under /sys and /etc. Locale, device name, model and operating system each
 * give way to a test override when one is set; otherwise the source is read anew on every call.
 * Language and country start from the same locale string, which ParseLocale and ParseCountry take
 * apart independently. The override and the product name are shared statics without a lock, so
 * they must not be set while another thread reads them.
 */
#include "engine/platform/SystemInfo.hpp"

#include "engine/Files.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sys/utsname.h>
#include <unistd.h>

namespace engine {
namespace {

struct LanguageRow {
    SystemInfo::SystemLanguage language;
    const char* iso;
    const char* name;
};

// Serves both directions: ParseLocale goes from code to language, LanguageName and IsoCode from
// language to text. Codes must be lowercase because ParseLocale lowers its input before comparing.
// Unknown has no row, so each lookup ends in its own fallback.
constexpr LanguageRow kLanguages[] = {
    {SystemInfo::SystemLanguage::English, "en", "English"},
    {SystemInfo::SystemLanguage::French, "fr", "French"},
    {SystemInfo::SystemLanguage::German, "de", "German"},
    {SystemInfo::SystemLanguage::Italian, "it", "Italian"},
    {SystemInfo::SystemLanguage::Russian, "ru", "Russian"},
    {SystemInfo::SystemLanguage::Spanish, "es", "Spanish"},
    {SystemInfo::SystemLanguage::Portuguese, "pt", "Portuguese"},
    {SystemInfo::SystemLanguage::Dutch, "nl", "Dutch"},
    {SystemInfo::SystemLanguage::Polish, "pl", "Polish"},
    {SystemInfo::SystemLanguage::Turkish, "tr", "Turkish"},
    {SystemInfo::SystemLanguage::Ukrainian, "uk", "Ukrainian"},
    {SystemInfo::SystemLanguage::Chinese, "zh", "Chinese"},
    {SystemInfo::SystemLanguage::Japanese, "ja", "Japanese"},
    {SystemInfo::SystemLanguage::Korean, "ko", "Korean"},
};

SystemInfo::Override& Ov() {
    static SystemInfo::Override o;
    return o;
}

std::string& Product() {
    static std::string p = "Orbitrun";
    return p;
}

std::string EnvLocale() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(var); v && *v) return v;
    }
    // With no variable set, the empty string becomes Unknown in ParseLocale and an empty country
    // in ParseCountry.
    return {};
}

// Strips only the end, which is enough for the newline that closes a one-line system file.
std::string Trim(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

} // namespace

SystemInfo::SystemLanguage SystemInfo::ParseLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]: only the language part matters here.
    std::size_t end = locale.find_first_of("_.@-");
    // Without a separator, end is npos and the whole string is taken; "pt-BR" gives "pt".
    std::string lang(locale.substr(0, end));
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(lang.begin(), lang.end(), lang.begin(), [](unsigned char c) { return std::tolower(c); });
    // The C locale speaks English.
    if (lang == "c" || lang == "posix") return SystemLanguage::English;
    for (const auto& row : kLanguages) {
        if (lang == row.iso) return row.language;
    }
    return SystemLanguage::Unknown;
}

// The override counts by being set, so even an empty one replaces the environment. The temporary
// string lives until ParseLocale returns, as long as its view is needed.
SystemInfo::SystemLanguage SystemInfo::Language() { return ParseLocale(Ov().locale ? *Ov().locale : EnvLocale()); }

std::string SystemInfo::LanguageCode() { return IsoCode(Language()); }

std::string SystemInfo::ParseCountry(std::string_view locale) {
    // language_territory[.codeset][@modifier] (or "-" as in "pt-BR").
    const std::size_t sep = locale.find_first_of("_-");
    if (sep == std::string_view::npos) return {};
    // For "ru_RU.UTF-8" sep is 2 and end is 5, so two characters from index 3 are taken: "RU".
    const std::size_t end = locale.find_first_of(".@", sep + 1);
    std::string region(locale.substr(sep + 1, end == std::string_view::npos ? std::string_view::npos : end - sep - 1));
    // Rejects what is not a two-letter territory. "C.UTF-8" splits at the hyphen of its codeset
    // and yields "8", which is dropped here.
    if (region.size() != 2 ||
        !std::all_of(region.begin(), region.end(), [](unsigned char c) { return std::isalpha(c) != 0; }))
        return {};
    std::transform(region.begin(), region.end(), region.begin(), [](unsigned char c) { return std::toupper(c); });
    return region;
}

std::string SystemInfo::CountryCode() { return ParseCountry(Ov().locale ? *Ov().locale : EnvLocale()); }

const char* SystemInfo::LanguageName(SystemLanguage language) {
    for (const auto& row : kLanguages) {
        if (row.language == language) return row.name;
    }
    return "Unknown";
}

const char* SystemInfo::IsoCode(SystemLanguage language) {
    for (const auto& row : kLanguages) {
        if (row.language == language) return row.iso;
    }
    return "";
}

std::string SystemInfo::DeviceName() {
    if (Ov().deviceName) return *Ov().deviceName;
    char buf[256] = {};
    // The last byte of the zeroed buffer is held back, so a name cut to fit still ends in a null.
    if (gethostname(buf, sizeof buf - 1) != 0 || !buf[0]) return "unknown";
    return buf;
}

std::string SystemInfo::DeviceModel() {
    if (Ov().deviceModel) return *Ov().deviceModel;
    // A missing file and one holding only whitespace both fall through to "PC".
    if (auto t = Files::ReadText("/sys/devices/virtual/dmi/id/product_name")) {
        std::string s = Trim(*t);
        if (!s.empty()) return s;
    }
    return "PC";
}

std::string SystemInfo::OperatingSystem() {
    if (Ov().operatingSystem) return *Ov().operatingSystem;
    std::string out = "Linux";
    utsname u{};
    if (uname(&u) == 0) out = std::string(u.sysname) + " " + u.release + " " + u.machine;
    if (auto t = Files::ReadText("/etc/os-release")) {
        const std::string key = "PRETTY_NAME=";
        std::size_t at = t->find(key);
        // The key counts only at the start of a line, not inside a longer key.
        if (at != std::string::npos && (at == 0 || (*t)[at - 1] == '\n')) {
            std::size_t start = at + key.size();
            // If the last line has no newline, find gives npos; the length is then larger than
            // what remains and substr stops at the end.
            std::string v = Trim(t->substr(start, t->find('\n', start) - start));
            // Quotes go only as a pair; the size check keeps a single quote character from
            // counting as both ends.
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            if (!v.empty()) out += " (" + v + ")";
        }
    }
    return out;
}

std::string SystemInfo::ProductName() { return Product(); }
void SystemInfo::SetProductName(std::string name) { Product() = std::move(name); }
std::string SystemInfo::PlatformName() { return "Linux"; }

void SystemInfo::SetOverride(Override o) { Ov() = std::move(o); }
void SystemInfo::ClearOverride() { Ov() = Override{}; }

} // namespace engine
