// The localization table of any shape, in every language: the loader reads it and every text
// asked for is found or stands in with the missing-text string.
#include "fuzz/FuzzQuiet.hpp"

#include "core/texts/LocalizationManager.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzInitialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    FuzzPutResource(LocalizationManager::kLocKitResource, FuzzText(data, size));
    for (const auto& code : LocalizationManager::kLanguageCodes) {
        LocalizationManager::LanguageCode = code;
        LocalizationManager::LoadLocKitResource();
        for (const auto& [key, text] : LocalizationManager::localizedText) {
            (void)LocalizationManager::GetLocalizedValue(key);
            (void)LocalizationManager::GetLocalizedValue(key, {"1", "two", "{0}"});
        }
        (void)LocalizationManager::GetLocalizedValue("playBtnLbl");
    }
    return 0;
}
