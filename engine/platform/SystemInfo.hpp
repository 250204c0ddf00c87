#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// What the game may know of the device: language, names, platform.
class SystemInfo {
public:
    enum class SystemLanguage {
        English,
        French,
        German,
        Italian,
        Russian,
        Spanish,
        Portuguese,
        Dutch,
        Polish,
        Turkish,
        Ukrainian,
        Chinese,
        Japanese,
        Korean,
        Unknown,
    };

    /// The language of LC_ALL, else LC_MESSAGES, else LANG (first one set and not empty).
    static SystemLanguage Language();
    /// Its ISO 639-1 code ("ru"); empty for Unknown.
    static std::string LanguageCode();
    /// "ru_RU.UTF-8", "de", "C" → the language; anything unrecognised → Unknown.
    static SystemLanguage ParseLocale(std::string_view locale);
    /// The territory of the locale as two capital letters ("ru_RU.UTF-8" → "RU"); empty when
    /// the locale names none.
    static std::string CountryCode();
    static std::string ParseCountry(std::string_view locale);
    /// English name of the language ("Russian"); "Unknown" for Unknown.
    static const char* LanguageName(SystemLanguage language);
    static const char* IsoCode(SystemLanguage language);

    static std::string DeviceName();      ///< host name
    static std::string DeviceModel();     ///< the machine's product name, or "PC"
    static std::string OperatingSystem(); ///< e.g. "Linux 6.1.0 x86_64 (Debian GNU/Linux 12)"
    static std::string ProductName();     ///< "Orbitrun" unless set
    static void SetProductName(std::string name);
    static std::string PlatformName(); ///< "Linux"

    /// Test overrides; an unset field reads the real value.
    struct Override {
        std::optional<std::string> locale;
        std::optional<std::string> deviceName;
        std::optional<std::string> deviceModel;
        std::optional<std::string> operatingSystem;
    };
    static void SetOverride(Override o);
    static void ClearOverride();
};

} // namespace engine
