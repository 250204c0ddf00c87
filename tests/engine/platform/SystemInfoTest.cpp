/*
 * Checks how a locale text becomes a language and where that text comes from. An override is asked
 * first, then the environment variables in their order of rank. Both are shared by the whole
 * process, so the tests clear what they set.
 */
#include "engine/platform/SystemInfo.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

using engine::SystemInfo;
using Lang = SystemInfo::SystemLanguage;

TEST(SystemInfo, MapsLocaleValues) {
    struct Case {
        const char* locale;
        Lang lang;
        const char* name;
        const char* iso;
    } cases[] = {
        {"ru_RU.UTF-8", Lang::Russian, "Russian", "ru"}, {"en_US.UTF-8", Lang::English, "English", "en"},
        {"en_GB", Lang::English, "English", "en"},       {"fr_FR.UTF-8", Lang::French, "French", "fr"},
        {"de_DE@euro", Lang::German, "German", "de"},    {"it", Lang::Italian, "Italian", "it"},
        {"es_MX.UTF-8", Lang::Spanish, "Spanish", "es"}, {"pt-BR", Lang::Portuguese, "Portuguese", "pt"},
        {"C", Lang::English, "English", "en"},           {"C.UTF-8", Lang::English, "English", "en"},
        {"POSIX", Lang::English, "English", "en"},       {"RU_ru", Lang::Russian, "Russian", "ru"},
        {"xx_YY", Lang::Unknown, "Unknown", ""},         {"", Lang::Unknown, "Unknown", ""},
    };
    for (const auto& c : cases) {
        // The language is the part before "_", "-", "." or "@", in either case: "de_DE@euro" gives
        // "de" and so German. "C" and "POSIX" count as English; an empty or unlisted locale gives
        // Unknown with an empty code.
        Lang l = SystemInfo::ParseLocale(c.locale);
        EXPECT_EQ(l, c.lang) << c.locale;
        EXPECT_STREQ(SystemInfo::LanguageName(l), c.name) << c.locale;
        EXPECT_STREQ(SystemInfo::IsoCode(l), c.iso) << c.locale;
    }
}

TEST(SystemInfo, ReadsLcAllBeforeLcMessagesBeforeLang) {
    // An override left in place would hide the variables set below.
    SystemInfo::ClearOverride();
    setenv("LANG", "fr_FR.UTF-8", 1);
    setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(SystemInfo::Language(), Lang::Russian);
    setenv("LC_ALL", "", 1); // empty counts as unset
    // With LC_ALL empty, LC_MESSAGES decides, and LANG only once that is removed too.
    EXPECT_EQ(SystemInfo::Language(), Lang::German);
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(SystemInfo::Language(), Lang::French);
    EXPECT_EQ(SystemInfo::LanguageCode(), "fr");
    unsetenv("LC_ALL");
    unsetenv("LANG");
}

TEST(SystemInfo, OverrideWinsAndClears) {
    SystemInfo::Override o;
    o.locale = "it_IT.UTF-8";
    o.deviceName = "test-device";
    o.deviceModel = "Model X";
    SystemInfo::SetOverride(o);
    // The locale of an override goes through the same mapping as a variable: "it_IT.UTF-8" gives
    // Italian.
    EXPECT_EQ(SystemInfo::Language(), Lang::Italian);
    EXPECT_EQ(SystemInfo::DeviceName(), "test-device");
    EXPECT_EQ(SystemInfo::DeviceModel(), "Model X");
    SystemInfo::ClearOverride();
    // These now come from the machine that runs the test, so only their presence can be checked,
    // while the product and platform names are fixed.
    EXPECT_FALSE(SystemInfo::DeviceName().empty());
    EXPECT_FALSE(SystemInfo::DeviceModel().empty());
    EXPECT_FALSE(SystemInfo::OperatingSystem().empty());
    EXPECT_EQ(SystemInfo::ProductName(), "Orbitrun");
    EXPECT_EQ(SystemInfo::PlatformName(), "Linux");
}
