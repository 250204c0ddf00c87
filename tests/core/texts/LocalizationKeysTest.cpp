#include "core/texts/LocalizationManager.hpp"

#include "engine/Resources.hpp"
#include "engine/Files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string LocKeysReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every key the game's code or data asks the table for, with the first file that asks.
// Keys are lowerCamelCase: a literal ending in "Lbl", a literal handed to the label binder or
// the lookup, a constant of the key header, or a "textId" of a data file.
std::map<std::string, std::string> LocKeysUsedByTheGame(const fs::path& root) {
    static const std::regex lbl(R"re("([a-z][A-Za-z0-9_]*Lbl)")re");
    static const std::regex call(
        R"re((?:Attach\([^,;()]+,\s*|GetLocalizedValue\(\s*|SetNewLocalizationText\(\s*\{\s*)"([a-z][A-Za-z0-9_]*)")re");
    static const std::regex textId(R"re("textId"\s*:\s*"([^"]+)")re");
    std::map<std::string, std::string> used;
    auto scan = [&](const fs::path& file, const std::regex& re) {
        const std::string text = LocKeysReadFile(file);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
            used.emplace((*it)[1].str(), fs::relative(file, root).string());
    };
    for (const char* dir : {"core", "services", "level", "worldmap", "tutorial", "devtools", "leveleditor", "app"}) {
        if (!fs::exists(root / dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
            const auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".hpp") continue;
            scan(e.path(), lbl);
            scan(e.path(), call);
        }
    }
    // The key header's constants.
    static const std::regex constant(R"re(=\s*"([a-z][A-Za-z0-9_]*)")re");
    scan(root / "core/texts/LocalizationKeys.hpp", constant);
    for (const auto& e : fs::directory_iterator(root / "data/JsonData")) {
        if (e.path().extension() != ".json") continue;
        scan(e.path(), textId);
        scan(e.path(), lbl);
    }
    return used;
}

TEST(LocalizationTable, HoldsEveryKeyTheCodeAndTheDataUse) {
    const fs::path root = fs::path(ORBITRUN_DATA_DIR).parent_path();
    engine::Paths::SetDataDir(ORBITRUN_DATA_DIR);
    auto table = engine::Resources::LoadText(LocalizationManager::kLocKitResource);
    ASSERT_TRUE(table.has_value());
    const auto en = LocalizationManager::ParseLocKit(*table, "En");
    const auto used = LocKeysUsedByTheGame(root);
    // The scan finds the keys it must: one of the code, one of a label binder, one of the data.
    for (const char* sure : {"levelNameLbl", "tutorialHelloWorldLbl", "diaryStoryPage01Lbl"})
        EXPECT_TRUE(used.count(sure)) << sure << " was not found by the scan";
    for (const auto& [key, file] : used) EXPECT_TRUE(en.count(key)) << key << " (asked for in " << file << ")";
}

TEST(LocalizationTable, EveryCellOfEveryLanguageIsFilled) {
    engine::Paths::SetDataDir(ORBITRUN_DATA_DIR);
    auto table = engine::Resources::LoadText(LocalizationManager::kLocKitResource);
    ASSERT_TRUE(table.has_value());
    std::istringstream lines(*table);
    std::string line;
    std::getline(lines, line);
    int row = 1;
    while (std::getline(lines, line)) {
        ++row;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::stringstream cs(line);
        for (std::string c; std::getline(cs, c, '\t');) cells.push_back(c);
        if (!line.empty() && line.back() == '\t') cells.emplace_back();
        ASSERT_EQ(cells.size(), 7u) << "row " << row << ": " << line;
        for (std::size_t i = 1; i < cells.size(); ++i)
            EXPECT_FALSE(cells[i].find_first_not_of(" ") == std::string::npos)
                << "row " << row << " (" << cells[0] << ") has an empty " << LocalizationManager::kLanguageCodes[i - 1]
                << " cell";
    }
}

// The first-run alert has an accept button and a terms button only: its message names the
// terms (the terms button's own words) and no other document the player cannot open from it.
TEST(LocalizationTable, ThePrivacyAlertAsksForWhatItsButtonsOffer) {
    engine::Paths::SetDataDir(ORBITRUN_DATA_DIR);
    auto table = engine::Resources::LoadText(LocalizationManager::kLocKitResource);
    ASSERT_TRUE(table.has_value());
    struct Case {
        const char* code;
        const char* otherDocument;
    };
    const Case cases[] = {{"En", "Privacy"}, {"Fr", "confidentialité"}, {"De", "Datenschutz"},
                          {"It", "privacy"}, {"Ru", "конфиденциальн"},  {"Es", "privacidad"}};
    for (const auto& c : cases) {
        const auto texts = LocalizationManager::ParseLocKit(*table, c.code);
        const std::string message = texts.at("policyDialogLbl");
        std::string terms = texts.at("policyDialogTermsOfServiceLbl");
        // The label starts a sentence, the message may hold it lower-case: compare from its
        // second letter on (one UTF-8 letter is one lead byte and its continuation bytes).
        std::size_t second = 1;
        while (second < terms.size() && (static_cast<unsigned char>(terms[second]) & 0xC0) == 0x80) ++second;
        terms = terms.substr(second);
        EXPECT_NE(message.find(terms), std::string::npos) << c.code << ": " << message;
        EXPECT_EQ(message.find(c.otherDocument), std::string::npos) << c.code << ": " << message;
    }
}

} // namespace
