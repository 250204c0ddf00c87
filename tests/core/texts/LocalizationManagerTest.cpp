/*
 * Covers the path of a text from the tab-separated table to the screen's caller: a parse for one
 * language, the repair of rows split inside quotes, the lookup by key and the filling of "%s".
 * Most tests feed small tables straight to the static functions, while the resource tests write or
 * load a file and go through the manager. The language code and the loaded texts are static and
 * shared by all tests, so whatever changes them puts them back. The language has to be chosen
 * before a load, because a load keeps one column only. The last test holds the shipped table to
 * the same rules.
 */
#include "core/texts/LocalizationManager.hpp"
#include "core/texts/LocalizationKeys.hpp"
#include "tests/engine/platform/LogCapture.hpp"
#include "tests/support/EngineFixture.hpp"

#include "core/dialogs/InfoDialog.hpp"

#include "engine/Files.hpp"
#include "engine/Resources.hpp"
#include "engine/platform/SystemInfo.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

// The text a lookup gives for a key it does not hold, whether the key is absent or no table was
// loaded.
const std::string kMissing = "Localized text not found";

// Header: key column, then En Fr De; rows are built per case.
std::string Table(std::initializer_list<std::string> rows, const std::string& header = "Key\tEn\tFr\tDe") {
    // The newline goes before each row, so the result has no newline at its end, and an empty row
    // string makes a blank line.
    std::string t = header;
    for (const auto& r : rows) t += "\n" + r;
    return t;
}

TEST(LocalizationManager, ParsesTheTableForALanguage) {
    struct Case {
        const char* what;
        std::string table;
        std::string code;
        std::string key;
        std::string expected;
    };
    // A row is re-joined when it has more cells than the header. With the header Key, En, Fr, De,
    // the row hi, "Hello, world", Bonjour, Hallo splits into five cells; the run from the opening
    // quote to the next cell with a quote becomes one, which brings Hallo back under De. A row
    // that is too short or has an empty cell gives the English text instead.
    const Case cases[] = {
        {"plain row, chosen column", Table({"hi\tHello\tBonjour\tHallo"}), "Fr", "hi", "Bonjour"},
        {"empty cell falls back to English", Table({"hi\tHello\t\tHallo"}), "Fr", "hi", "Hello"},
        {"language missing from the header", Table({"hi\tHello\tBonjour\tHallo"}), "Ru", "hi", "Hello"},
        {"CR trimmed at both ends of a line", "\rKey\tEn\tFr\tDe\r\r\n\rhi\tHello\tBonjour\tHallo\r\n", "De", "hi",
         "Hallo"},
        {"CR of the header does not hide the last code", "Key\tEn\tDe\r\nhi\tHello\tHallo\r\n", "De", "hi", "Hallo"},
        {"quoted text keeps its TAB and loses its quotes", Table({"hi\t\"Hello\tworld\"\tBonjour\tHallo"}), "En", "hi",
         "Hello\tworld"},
        {"cells after a re-joined text keep their columns", Table({"hi\t\"Hello\tworld\"\tBonjour\tHallo"}), "De", "hi",
         "Hallo"},
        {"a TAB in a later column", Table({"hi\tHello\t\"Bon\tjour\"\tHallo"}), "Fr", "hi", "Bon\tjour"},
        // In a row that needs re-joining, a cell quoted whole opens a run like any quoted cell:
        // the run ends at the next cell with a quote.
        {"a quoted text without TAB beside a re-joined one", Table({"hi\t\"Say \"\"hi\"\"\"\t\"a\tb\"\tHallo"}), "En",
         "hi", "Say \"\"hi\"\"\"\t\"a"},
        {"short row falls back to English", Table({"hi\tHello"}), "De", "hi", "Hello"},
        {"placeholders are left for the caller", Table({"lvl\tLevel %s\tNiveau %s\tLevel %s"}), "Fr", "lvl",
         "Niveau %s"},
        {"marks are left for the caller", Table({"nl\tA\\nB\tA\\nB\tA\\nB"}), "En", "nl", "A\\nB"},
        {"a text holding // is kept whole", Table({"url\tSee https://x.example //a\tx\ty"}), "En", "url",
         "See https://x.example //a"},
    };
    for (const auto& c : cases) {
        auto texts = LocalizationManager::ParseLocKit(c.table, c.code);
        auto it = texts.find(c.key);
        // An assertion rather than an expectation, since the next line reads through the iterator.
        // It leaves the whole test, so the cases after a missing key do not run.
        ASSERT_NE(it, texts.end()) << c.what;
        EXPECT_EQ(it->second, c.expected) << c.what;
    }
}

TEST(LocalizationManager, SkipsEmptyKeysAndKeepsTheFirstOfARepeatedKey) {
    // Of four rows one entry remains: the first has no key, the second is blank, and the last
    // repeats "a", whose first text stays.
    auto texts =
        LocalizationManager::ParseLocKit(Table({"\tOrphan\tx\ty", "", "a\tFirst\tx\ty", "a\tSecond\tx\ty"}), "En");
    EXPECT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.at("a"), "First");
    // Neither an empty text nor a header without rows is an error for the caller: both give an
    // empty map.
    EXPECT_TRUE(LocalizationManager::ParseLocKit("", "En").empty());
    EXPECT_TRUE(LocalizationManager::ParseLocKit("Key", "En").empty());
}

// Each damaged row or header is read as far as it goes, with one line naming the table and the key.
TEST(LocalizationManager, DamagedRowsAreSaidOnceNamingTheTableAndTheKey) {
    struct Case {
        const char* what;
        std::string table;
        std::string code;
        std::string lineKey;  // the key the one line names
        std::string key;      // a key read back
        const char* expected; // its text; nullptr when the key is not read
    };
    const Case cases[] = {
        {"language missing from the header", Table({"hi\tHello\tBonjour\tHallo"}), "Ru", "header", "hi", "Hello"},
        {"header without languages", "Key\nhi", "En", "header", "hi", ""},
        {"short row", Table({"hi\tHello"}), "De", "hi", "hi", "Hello"},
        {"extra cells", Table({"hi\tHello\tBonjour\tHallo\tMehr"}), "De", "hi", "hi", "Hallo"},
        {"unclosed quote", Table({"hi\t\"Hello\tBonjour\tHallo\tx"}), "En", "hi", "hi", "Hello\tBonjour\tHallo\tx"},
        {"row without a key", Table({"\tOrphan\tx\ty", "a\tA\tB\tC"}), "En", "line 2", "a", "A"},
        {"repeated key", Table({"a\tFirst\tx\ty", "a\tSecond\tx\ty", "a\tThird\tx\ty"}), "En", "a", "a", "First"},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so the count of one holds only the lines of its own parse.
        testsupport::LogCapture log;
        const auto texts = LocalizationManager::ParseLocKit(c.table, c.code);
        EXPECT_EQ(log.lines.size(), 1u) << c.what;
        // Together with the size check above, this shows that the one line written is the one
        // naming the table and the key.
        EXPECT_EQ(log.Count(LocalizationManager::kLocKitResource + " key \"" + c.lineKey + "\": "), 1) << c.what;
        const auto it = texts.find(c.key);
        ASSERT_NE(it, texts.end()) << c.what;
        EXPECT_EQ(it->second, c.expected) << c.what;
    }
}

// Valid tables say nothing, an empty cell's fallback to column 1 included.
TEST(LocalizationManager, ValidTablesSayNothing) {
    // The empty cell here has its tabs in place and falls back to English without a word, unlike
    // the short row of the test before, which lacks the cell altogether and is reported.
    const std::pair<const char*, std::string> cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF" + Table({"hi\tHello\tBonjour\tHallo"})},
        {"CRLF lines and a last newline", "Key\tEn\tFr\tDe\r\nhi\tHello\tBonjour\tHallo\r\n"},
        {"blank lines", Table({"", "hi\tHello\tBonjour\tHallo", "", ""})},
        {"quoted TAB", Table({"hi\t\"Hello\tworld\"\tBonjour\tHallo"})},
        {"empty cell", Table({"hi\tHello\t\tHallo"})},
    };
    for (const auto& [what, table] : cases) {
        testsupport::LogCapture log;
        const auto texts = LocalizationManager::ParseLocKit(table, "Fr");
        EXPECT_TRUE(log.lines.empty()) << what << ": " << (log.lines.empty() ? "" : log.lines[0]);
        // Silence alone would also fit a parser that read nothing, so the key must be there as
        // well.
        EXPECT_EQ(texts.count("hi"), 1u) << what;
    }
    engine::Paths::SetDataDir(ORBITRUN_DATA_DIR);
    const auto shipped = engine::Resources::LoadText(LocalizationManager::kLocKitResource);
    ASSERT_TRUE(shipped);
    // Each language is parsed on its own, because a code missing from the header shows up only
    // when that code is asked for.
    for (const auto& code : LocalizationManager::kLanguageCodes) {
        testsupport::LogCapture log;
        LocalizationManager::ParseLocKit(*shipped, code);
        EXPECT_TRUE(log.lines.empty()) << code << ": " << (log.lines.empty() ? "" : log.lines[0]);
    }
}

TEST(LocalizationManager, RejoinsARowIntoTheHeaderWidth) {
    const std::vector<std::string> header{"Key", "En", "Fr"};
    // The header's three columns set the width of the result. The run opens at "a and closes at
    // c", its cells are joined with tabs and lose the outer quotes, and "fr" lands in the third
    // column.
    EXPECT_EQ(LocalizationManager::CorrectLineArray(header, {"k", "\"a", "b", "c\"", "fr"}),
              (std::vector<std::string>{"k", "a\tb\tc", "fr"}));
    // Cells that get nothing stay empty; more cells than columns are cut to the header.
    EXPECT_EQ(LocalizationManager::CorrectLineArray(header, {"k"}), (std::vector<std::string>{"k", "", ""}));
    // No cell has a quote, so there is nothing to join: the fourth cell, "c", is cut.
    EXPECT_EQ(LocalizationManager::CorrectLineArray(header, {"k", "a", "b", "c"}),
              (std::vector<std::string>{"k", "a", "b"}));
    // A cell quoted whole is no exception: it opens a run, closed by the next quoted cell.
    EXPECT_EQ(LocalizationManager::CorrectLineArray(header, {"k", "\"Hi\"", "\"a", "fr", "x"}),
              (std::vector<std::string>{"k", "Hi\"\t\"a", "fr"}));
    // An unclosed quote keeps what it gathered instead of losing the text.
    EXPECT_EQ(LocalizationManager::CorrectLineArray(header, {"k", "\"a", "b"}),
              (std::vector<std::string>{"k", "a\tb", ""}));
}

TEST(LocalizationManager, FillsPlaceholdersInOrder) {
    struct Case {
        std::string text;
        std::vector<std::string> args;
        std::string expected;
    };
    // Each argument in turn replaces the first "%s" still in the text. One argument turns "%s of
    // %s" into "3 of %s", and arguments left over find no place and are dropped. In the last case
    // the first argument puts back a "%s", so the text reads "%s and %s" again and "x" fills the
    // front one.
    const Case cases[] = {
        {"%s of %s", {"3", "10"}, "3 of 10"},
        {"%s of %s", {}, "%s of %s"},
        {"%s of %s", {"3"}, "3 of %s"},
        {"%s", {"1", "2", "3"}, "1"},
        {"none", {"1"}, "none"},
        // The search starts again at the text's beginning: a "%s" an argument brought in is
        // the first one the next argument finds.
        {"%s and %s", {"%s", "x"}, "x and %s"},
    };
    for (const auto& c : cases) EXPECT_EQ(LocalizationManager::FillPlaceholders(c.text, c.args), c.expected) << c.text;
}

TEST(LocalizationManager, ChoosesTheDeviceLanguageOrEnglish) {
    struct Case {
        const char* locale;
        const char* code;
    };
    // The language part of the locale decides, with or without a region or an encoding. Portuguese
    // has no column and "C" names no language, so both end at English.
    const Case cases[] = {{"fr_FR.UTF-8", "Fr"}, {"de_DE", "De"}, {"it", "It"},    {"ru_RU.UTF-8", "Ru"},
                          {"es_ES", "Es"},       {"en_GB", "En"}, {"pt_BR", "En"}, {"C", "En"}};
    for (const auto& c : cases) {
        engine::SystemInfo::Override o;
        o.locale = c.locale;
        // The override has to be in place before InitLanguageCode, which takes the locale from it.
        engine::SystemInfo::SetOverride(o);
        LocalizationManager::InitLanguageCode();
        EXPECT_EQ(LocalizationManager::LanguageCode, c.code) << c.locale;
    }
    // This test has no fixture to tidy up after it. A locale or language code left behind would
    // reach the tests that run next.
    engine::SystemInfo::ClearOverride();
    LocalizationManager::LanguageCode = "En";
}

// For tests that fill the manager's static state: the texts and the language code go back to empty
// and English before the engine's own teardown.
class LocalizationResourceTest : public testsupport::EngineFixture {
protected:
    void TearDown() override {
        LocalizationManager::localizedText.clear();
        LocalizationManager::LanguageCode = "En";
        EngineFixture::TearDown();
    }
};

TEST_F(LocalizationResourceTest, LoadsTheTableWithoutCommentStripping) {
    const auto dir = appData / "data";
    std::filesystem::create_directories(dir / "Localization");
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before the load below. Both texts hold a "//" that a reader stripping comments would
    // cut off, taking the rest of the line with it.
    std::ofstream(dir / "Localization" / "OrbitrunLockKit.tsv")
        << "Key\tEn\tFr\nsite\tSee https://example.com //x\tVoir https://example.com "
           "//x\nnext\tNext\tSuivant\n";
    engine::Paths::SetDataDir(dir.string());
    // Set before the load, which picks the column by it. Changing the code afterwards would leave
    // the French texts in the map.
    LocalizationManager::LanguageCode = "Fr";
    LocalizationManager::LoadLocKitResource();
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("site"), "Voir https://example.com //x");
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("next"), "Suivant");
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("absent"), kMissing);
}

TEST_F(LocalizationResourceTest, AMissingTableGivesTheMissingTextForEveryKey) {
    // The directory is not created, so the load finds no file. It has to return normally and leave
    // lookups that still answer.
    engine::Paths::SetDataDir((appData / "nothing").string());
    LocalizationManager::LoadLocKitResource();
    EXPECT_EQ(LocalizationManager::GetLocalizedValue(LocKeys::kExitGameDialog), kMissing);
}

TEST_F(LocalizationResourceTest, ManagerLoadsAtCreationAndASecondOneStepsAside) {
    // The locale is overridden before the manager exists, because adding the component already
    // chooses the language and loads the table. The checks after the first creation run without a
    // single frame in between.
    engine::SystemInfo::Override o;
    o.locale = "de_DE.UTF-8";
    engine::SystemInfo::SetOverride(o);
    auto& first = engine::Entity::Create("LocalizationManager").AddComponent<LocalizationManager>();
    EXPECT_EQ(LocalizationManager::instance, &first);
    EXPECT_EQ(LocalizationManager::LanguageCode, "De");
    EXPECT_EQ(LocalizationManager::GetLocalizedValue("playBtnLbl"), "Spielen");
    auto& second = engine::Entity::Create("LocalizationManager").AddComponent<LocalizationManager>();
    // Gives the second manager a frame to run in, so the check covers what it does after its
    // creation too.
    Frames(1);
    EXPECT_EQ(LocalizationManager::instance, &first);
    (void)second;
    // The fixture's TearDown above resets the code and the texts but does not itself touch the
    // locale override.
    engine::SystemInfo::ClearOverride();
}

// The shipped table: every language on every row, the placeholders alike in all of them, and
// every key the core dialogs ask for present.
TEST(LocalizationTable, ShippedTableIsCompleteInSixLanguages) {
    engine::Paths::SetDataDir(ORBITRUN_DATA_DIR);
    auto text = engine::Resources::LoadText(LocalizationManager::kLocKitResource);
    ASSERT_TRUE(text.has_value());
    const auto firstLine = text->substr(0, text->find('\n'));
    EXPECT_EQ(firstLine, "Key\tEn\tFr\tDe\tIt\tRu\tEs");
    // Counts the "%s" marks without overlap, moving on by the mark's two characters after each
    // hit.
    auto count = [](const std::string& s) {
        std::size_t n = 0;
        for (std::size_t p = s.find("%s"); p != std::string::npos; p = s.find("%s", p + 2)) ++n;
        return n;
    };
    std::map<std::string, std::size_t> placeholders;
    for (const auto& code : LocalizationManager::kLanguageCodes) {
        auto texts = LocalizationManager::ParseLocKit(*text, code);
        auto en = LocalizationManager::ParseLocKit(*text, "En");
        // An assertion, because en.at() below would throw for a key that only the other language
        // had.
        ASSERT_EQ(texts.size(), en.size());
        for (const auto& [key, value] : texts) {
            EXPECT_FALSE(value.empty()) << key << " " << code;
            // Arguments are filled in by position and surplus ones are dropped, so a translation
            // with fewer marks would lose a value and one with more would show a bare "%s". Only
            // the number is compared, not the place in the sentence.
            EXPECT_EQ(count(value), count(en.at(key))) << key << " " << code;
        }
    }
    // Each row has exactly the header's cells, so no language fell back silently.
    std::size_t start = text->find('\n') + 1;
    // Walks the raw text instead of parsed entries, since the parser would cover a missing cell
    // with English. Seven columns make six tabs on every line, which also means that a shipped
    // text cannot hold a tab of its own, even a quoted one.
    while (start < text->size()) {
        std::size_t end = text->find('\n', start);
        // On a last line without a newline, end is npos and the length becomes very large; substr
        // cuts it at the end of the text.
        std::string line = text->substr(start, end - start);
        if (!line.empty()) {
            EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 6) << line;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    auto en = LocalizationManager::ParseLocKit(*text, "En");
    // Keys asked for by constant or by literal. A key used by the dialogs but left out of this
    // list is not checked here.
    std::vector<std::string> used = {LocKeys::kLostProgressIfExit,
                                     LocKeys::kExitGameDialog,
                                     LocKeys::kAlienUnlockToLevelInfoDialog,
                                     LocKeys::kAlienUnlockToUpdateInfoDialog,
                                     LocKeys::kNeedUpdateDialog,
                                     LocKeys::kNoInternetConnectionInfoDialog,
                                     LocKeys::kPolicyDialogWelcome,
                                     LocKeys::kPolicyDialog,
                                     LocKeys::kPolicyDialogAccept,
                                     LocKeys::kPolicyDialogTermsOfService,
                                     LocKeys::kExitBtn,
                                     LocKeys::kNoBtn,
                                     LocKeys::kOkBtn,
                                     LocKeys::kUpdateBtn,
                                     LocKeys::kRateUsDialogTitle,
                                     LocKeys::kRateUsDialog,
                                     LocKeys::kRateUsLikeBtn,
                                     LocKeys::kRateUsDislikeBtn,
                                     LocKeys::kOptionPolicyDialogTitle,
                                     LocKeys::kGdprConsentBtn,
                                     LocKeys::kContactUsBtn,
                                     LocKeys::kTermsOfUseBtn,
                                     "levelNameLbl",
                                     "needLevelLbl",
                                     "itemAmountLbl",
                                     "offersTimeFormatLbl",
                                     "internetLbl",
                                     "internetConnectionLostLbl",
                                     "skipAdsTitleLbl",
                                     "skipAdsMessageLbl",
                                     "notificationTitleEnergyFullTank",
                                     "notificationBodyEnergyFullTank",
                                     "notificationTitleDailyReward",
                                     "notificationDailyReward"};
    // The body keys come from the dialog's own table, so a kind added there is checked without a
    // change here.
    for (const auto& v : InfoDialog::kKindViews) used.emplace_back(v.bodyKey);
    for (const auto& key : used) EXPECT_TRUE(en.count(key)) << key;
    // The callers pass their values by position, so these two texts are pinned to one and three
    // marks. The comparison between languages would still pass if all of them lost a mark
    // together.
    EXPECT_EQ(count(en.at("alienUnlockToLevelInfoDialogLbl")), 1u);
    EXPECT_EQ(count(en.at("offersTimeFormatLbl")), 3u);
}

} // namespace
