#include "tests/support/EngineFixture.hpp"

#include "engine/Json.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;

namespace {

class PrefsStore : public testsupport::EngineFixture {};

TEST_F(PrefsStore, SavedValuesSurviveAReload) {
    Prefs::SetString("Save", "[{\"a\":1}]");
    Prefs::SetString("other", "x");
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetString("unsaved", "y");
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("Save"), "[{\"a\":1}]");
    EXPECT_FALSE(Prefs::HasKey("unsaved"));
    auto text = Files::ReadText(Prefs::FilePath());
    ASSERT_TRUE(text);
    auto j = ParseJson(*text);
    ASSERT_TRUE(j && j->is_object());
    EXPECT_EQ((*j)["other"], "x");
}

// The kept originals beside prefs.json, oldest first, as (file name, text).
std::vector<std::pair<std::string, std::string>> KeptOriginals() {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, std::string>> kept;
    for (const auto& e : fs::directory_iterator(fs::path(Prefs::FilePath()).parent_path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind("prefs.json" + Prefs::kBrokenSuffix, 0) == 0)
            kept.emplace_back(name, Files::ReadText(e.path().string()).value_or("<unreadable>"));
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

TEST_F(PrefsStore, BrokenFileStartsEmptyAndIsKeptAside) {
    Files::WriteAtomic(Prefs::FilePath(), "{not json");
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("Save"));
    const auto kept = KeptOriginals();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].second, "{not json");
    // The name carries the time it was kept: prefs.json.broken-YYYY-MM-DD-HH-MM-SS-NNN.
    EXPECT_TRUE(std::regex_match(kept[0].first, std::regex(R"(prefs\.json\.broken-\d{4}(-\d\d){5}-\d{3})")))
        << kept[0].first;
}

// Each broken original gets its own file: a later break, or the repaired file written after
// one, never replaces an earlier original; the same text found again is kept once, and only
// the newest few stay.
TEST_F(PrefsStore, EveryBrokenOriginalIsKeptWithItsTimeNewestFew) {
    const std::string first = "{first broken";
    Files::WriteAtomic(Prefs::FilePath(), first);
    Prefs::Reload();
    Prefs::SetString("Save", "repaired");
    ASSERT_TRUE(Prefs::Save());
    ASSERT_EQ(KeptOriginals().size(), 1u);
    EXPECT_EQ(KeptOriginals()[0].second, first) << "the repaired write leaves the original alone";

    Files::WriteAtomic(Prefs::FilePath(), "[\"second\"]");
    Prefs::Reload();
    Files::WriteAtomic(Prefs::FilePath(), "[\"second\"]");
    Prefs::Reload();
    auto kept = KeptOriginals();
    ASSERT_EQ(kept.size(), 2u) << "the same original found twice is kept once";
    EXPECT_EQ(kept[0].second, first);
    EXPECT_EQ(kept[1].second, "[\"second\"]");

    for (std::size_t i = 0; i < Prefs::kKeptBrokenFiles + 2; ++i) {
        Files::WriteAtomic(Prefs::FilePath(), "{broken " + std::to_string(i));
        Prefs::Reload();
    }
    kept = KeptOriginals();
    ASSERT_EQ(kept.size(), Prefs::kKeptBrokenFiles);
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i].second, "{broken " + std::to_string(i + 2)) << "the oldest go first";
}

TEST_F(PrefsStore, AValueThatIsNoTextIsReadAsItsJsonTextWithALine) {
    Files::WriteAtomic(Prefs::FilePath(), R"({"Save": "ok", "volume": 7})");
    std::vector<std::string> lines;
    auto previous = Log::SetSink([&](Log::Level, std::string_view msg) { lines.emplace_back(msg); });
    Prefs::Reload();
    Log::SetSink(previous);
    EXPECT_EQ(Prefs::GetString("volume"), "7");
    ASSERT_EQ(lines.size(), 1u) << "a text value says nothing";
    EXPECT_NE(lines[0].find("prefs.json key \"volume\": number where a text was expected"), std::string::npos)
        << lines[0];
}

TEST_F(PrefsStore, KillDuringWriteNeverLeavesATruncatedFile) {
    Prefs::SetString("Save", "old");
    ASSERT_TRUE(Prefs::Save());
    // Big enough that a write takes a while, small enough for the reader's size limit.
    std::string big(engine::kMaxJsonBytes - (1u << 20), 'x');
    for (int round = 0; round < 5; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (;;) {
                Prefs::SetString("Save", big);
                Prefs::Save();
            }
        }
        usleep(20000 + round * 7000);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        auto text = Files::ReadText(Prefs::FilePath());
        ASSERT_TRUE(text);
        // The file holds a 4 MiB value: read it within the prefs file's own size limit.
        std::string error;
        auto j = ParseJson(*text, &error, {64u << 20, kMaxJsonObjectKeys});
        ASSERT_TRUE(j && j->is_object()) << "round " << round << ": " << error;
        std::string v = (*j)["Save"].get<std::string>();
        EXPECT_TRUE(v == "old" || v == big);
    }
}

// A file that exists but fails to read (here: a link to memory that reads as an I/O error).
TEST_F(PrefsStore, UnreadableFileIsNeverTreatedAsMissingNorWrittenOver) {
    namespace fs = std::filesystem;
    fs::create_symlink("/proc/self/mem", Prefs::FilePath());
    Prefs::Reload();
    EXPECT_TRUE(Prefs::ReadFailed());
    EXPECT_FALSE(Prefs::HasKey("Save"));
    Prefs::SetString("Save", "a new player");
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(fs::is_symlink(Prefs::FilePath()));
    EXPECT_EQ(fs::read_symlink(Prefs::FilePath()), "/proc/self/mem");
    EXPECT_FALSE(fs::exists(Prefs::FilePath() + ".tmp"));
    EXPECT_TRUE(KeptOriginals().empty());
    // Once the file reads again, so do the writes.
    fs::remove(Prefs::FilePath());
    Prefs::Reload();
    EXPECT_FALSE(Prefs::ReadFailed());
    EXPECT_TRUE(Prefs::Save());
}

TEST_F(PrefsStore, FailedWriteKeepsTheOldFileAndRemovesTheTemp) {
    namespace fs = std::filesystem;
    Prefs::SetString("Save", "old");
    ASSERT_TRUE(Prefs::Save());
    // The temp file lands on a device that is always full.
    fs::create_symlink("/dev/full", Prefs::FilePath() + ".tmp");
    Prefs::SetString("Save", "new");
    EXPECT_FALSE(Prefs::Save());
    EXPECT_FALSE(fs::exists(fs::symlink_status(Prefs::FilePath() + ".tmp")));
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("Save"), "old");
}

// Files read the quick way and files only the full parser takes give the same values.
TEST_F(PrefsStore, EveryFileReadsAsTheParserReadsIt) {
    const char* files[] = {
        R"({"a":"x","b":"line\n\"quoted\"\\ \/ \t\r\b\f"})",
        "  {\n  \"a\" : \"1\" ,\n \"a\": \"2\"\n}\n ",
        R"({})",
        R"({"a":"\u00e9\ud83d\ude00","b":"x"})",
        "{\"a\":\"\xd0\x96\",\"b\":\"y\"}",
        R"({"a":5,"b":{"c":[1,2]},"d":"t"})",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(Files::WriteAtomic(Prefs::FilePath(), file));
        Prefs::Reload();
        const auto j = ParseJson(file);
        ASSERT_TRUE(j && j->is_object());
        for (const auto& [k, v] : j->items())
            EXPECT_EQ(Prefs::GetString(k), v.is_string() ? v.get<std::string>() : v.dump()) << k;
        EXPECT_FALSE(Prefs::HasKey("missing"));
    }
    for (const char* broken : {R"({"a":"x")", R"({"a":"x"} {})", "{\"a\":\"\x01\"}", R"({"a":"\q"})"}) {
        SCOPED_TRACE(broken);
        ASSERT_TRUE(Files::WriteAtomic(Prefs::FilePath(), broken));
        Prefs::Reload();
        EXPECT_FALSE(Prefs::HasKey("a"));
    }
}

// A save with nothing changed leaves the file alone, unless the file went missing.
TEST_F(PrefsStore, UnchangedValuesAreNotWrittenAgain) {
    namespace fs = std::filesystem;
    Prefs::SetString("Save", "v1");
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reload();
    fs::last_write_time(Prefs::FilePath(), fs::file_time_type{});
    Prefs::SetString("Save", "v1");
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(fs::last_write_time(Prefs::FilePath()), fs::file_time_type{});
    Prefs::SetString("Save", "v2");
    ASSERT_TRUE(Prefs::Save());
    EXPECT_NE(fs::last_write_time(Prefs::FilePath()), fs::file_time_type{});
    fs::remove(Prefs::FilePath());
    ASSERT_TRUE(Prefs::Save());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetString("Save"), "v2");
    // A value that is not text is written back as text.
    ASSERT_TRUE(Files::WriteAtomic(Prefs::FilePath(), R"({"n":5})"));
    Prefs::Reload();
    ASSERT_TRUE(Prefs::Save());
    auto j = ParseJson(Files::ReadText(Prefs::FilePath()).value_or(""));
    ASSERT_TRUE(j && j->is_object());
    EXPECT_EQ((*j)["n"], "5");
}

// A sparse file of many gigabytes: refused by its size, so nothing of it is read.
std::string SparseFile(const std::string& path, std::uintmax_t bytes) {
    { std::ofstream(path) << "{"; }
    std::filesystem::resize_file(path, bytes);
    return path;
}

TEST(FilesRead, AFilePastTheCapIsRefusedByItsSizeBeforeReading) {
    const auto dir = std::filesystem::temp_directory_path() / ("orbitrun-cap-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* what;
        std::string path;
        std::size_t cap;
        Files::ReadStatus status;
    };
    const std::string exact = (dir / "exact").string();
    { std::ofstream(exact) << std::string(1000, 'x'); }
    const Case cases[] = {
        {"64 GB sparse file", SparseFile((dir / "huge").string(), 64ull << 30), 4u << 20, Files::ReadStatus::TooLarge},
        {"one byte past the cap", exact, 999, Files::ReadStatus::TooLarge},
        {"exactly at the cap", exact, 1000, Files::ReadStatus::Ok},
        {"no cap", exact, Files::kNoCap, Files::ReadStatus::Ok},
        // A device without a size still stops at the cap instead of reading for ever.
        {"endless device", "/dev/zero", 1u << 20, Files::ReadStatus::TooLarge},
    };
    for (const auto& c : cases) {
        std::string text = "left over", error;
        EXPECT_EQ(Files::Read(c.path, text, &error, c.cap), c.status) << c.what;
        if (c.status == Files::ReadStatus::TooLarge) {
            EXPECT_TRUE(text.empty()) << c.what;
            EXPECT_NE(error.find("past the cap of " + std::to_string(c.cap)), std::string::npos) << c.what << error;
            EXPECT_FALSE(Files::ReadText(c.path, c.cap)) << c.what;
        } else {
            EXPECT_EQ(text.size(), 1000u) << c.what;
        }
    }
    std::filesystem::remove_all(dir);
}

// A prefs file past its cap may still hold the save: it is neither read, nor kept aside as a
// copy, nor written over, and the line says why.
TEST_F(PrefsStore, AFilePastItsCapIsNotReadNorWrittenOver) {
    SparseFile(Prefs::FilePath(), 64ull << 30);
    std::vector<std::string> lines;
    const int id = Log::AddListener([&](Log::Level, std::string_view m) { lines.emplace_back(m); });
    Prefs::Reload();
    Log::RemoveListener(id);
    EXPECT_TRUE(Prefs::ReadFailed());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(Prefs::FilePath()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("past the cap"), std::string::npos) << lines[0];
    Prefs::SetString("Save", "a new player");
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(std::filesystem::file_size(Prefs::FilePath()), 64ull << 30);
    EXPECT_TRUE(KeptOriginals().empty());
    std::filesystem::remove(Prefs::FilePath());
    Prefs::Reload();
}

TEST(FilesRead, TellsAMissingFileFromAnUnreadableOne) {
    std::string text, error;
    EXPECT_EQ(Files::Read("/nonexistent/orbitrun/prefs.json", text, &error), Files::ReadStatus::Missing);
    EXPECT_EQ(Files::Read("/proc/self/mem", text, &error), Files::ReadStatus::Failed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Files::Read("/", text), Files::ReadStatus::Failed);
}

} // namespace
