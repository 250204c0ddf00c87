#pragma once

#include "engine/Component.hpp"
#include "engine/JsonRead.hpp"
#include "engine/platform/SystemInfo.hpp"

#include <string>
#include <unordered_map>
#include <vector>

/// Every visible text by key in the device's language, read once from the table
/// "Localization/OrbitrunLockKit" (LF lines, TAB cells, a header row of language codes).
/// Created at start-up, survives scene changes.
class LocalizationManager : public engine::Component {
public:
    static inline LocalizationManager* instance = nullptr;
    /// The chosen language's code; "En" until the choice.
    static inline std::string LanguageCode = "En";
    /// Key -> text in the chosen language.
    static inline std::unordered_map<std::string, std::string> localizedText;
    static inline const std::string kMissingTextString = "Localized text not found";
    static inline const std::string kLocKitResource = "Localization/OrbitrunLockKit";
    /// The language codes the game offers; the table's column 1 (the fallback) is "En".
    static inline const std::vector<std::string> kLanguageCodes = {"En", "Fr", "De", "It", "Ru", "Es"};

    void OnCreate() override;
    void OnDestroy() override;

    /// Chooses the language and reads the table again.
    void InitializeManager();
    /// The code for the device's language; "En" for any language the game does not offer.
    static void InitLanguageCode();
    /// Reads the table into `localizedText` (an empty map, logged, when it is missing).
    static void LoadLocKitResource();

    /// The texts of a table for one language code: column of the first header cell equal to
    /// the code (column 1 when none is), an empty cell falling back to column 1. A row or a
    /// header read in part, padded or dropped says so once, naming the table and the row's key.
    static std::unordered_map<std::string, std::string> ParseLocKit(const std::string& table,
                                                                    const std::string& languageCode);
    /// Re-joins a row that a quoted text split at its TABs into the header's number of cells;
    /// an unclosed quote, missing or extra cells are said through `said` when given.
    static std::vector<std::string> CorrectLineArray(const std::vector<std::string>& firstLine,
                                                     const std::vector<std::string>& curLine,
                                                     engine::json::FileValues* said = nullptr);

    /// The key's text unchanged (placeholders and marks left in), or `kMissingTextString`.
    static std::string GetLocalizedValue(const std::string& key);
    /// The key's text with its "%s" placeholders filled in order.
    static std::string GetLocalizedValue(const std::string& key, const std::vector<std::string>& args);
    /// Replaces the first "%s" left for each argument in order; spare arguments are ignored.
    static std::string FillPlaceholders(std::string text, const std::vector<std::string>& args);
    /// A language's code among `kLanguageCodes`, "En" for the rest.
    static std::string CodeForSystemLanguage(engine::SystemInfo::SystemLanguage language);
};
