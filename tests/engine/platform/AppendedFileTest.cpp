/*
 * Exercises a log file that is appended line by line and split into numbered parts once it reaches
 * a size limit. The tests write through Append or place parts on disk by hand, then read
 * everything back with ReadAll, which joins the parts from oldest to newest. The last one makes
 * writing fail and checks that the loss is counted and reported without flooding the log.
 */
#include "engine/platform/AppendedFile.hpp"

#include "engine/Files.hpp"
#include "tests/engine/platform/LogCapture.hpp"
#include "tests/support/EngineFixture.hpp"

#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class AppendedFileTest : public testsupport::EngineFixture {
protected:
    std::string PathOf(const std::string& name) { return engine::Paths::AppDataFile(name); }
};

// A final line break yields no extra empty entry, and a last line without one is still returned,
// so the size is the number of lines.
std::vector<std::string> AppendedFileLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST_F(AppendedFileTest, PartsMoveUpAndTheOldestBeyondTheCapGoes) {
    const std::string path = PathOf("capped.jsonl");
    // A limit of 100 bytes a part, with two older parts kept beside the current file.
    engine::AppendedFile file("test", 100, 2);
    // 20 bytes a line: five lines fill a part.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(file.Append(path, "line " + std::string(11, 'x') + std::to_string(100 + i)));
    EXPECT_EQ(engine::AppendedFile::Parts(path), (std::vector<std::string>{path + ".2", path + ".1", path}));
    EXPECT_FALSE(fs::exists(path + ".3"));
    const auto lines = AppendedFileLines(engine::AppendedFile::ReadAll(path));
    // 40 lines fill eight parts, of which the last three remain: 3 * 5 = 15 lines, numbered 125 to
    // 139. The number starts at index 16, after "line " (5) and the eleven x.
    ASSERT_EQ(lines.size(), 15u);
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(16), std::to_string(125 + i));
}

TEST_F(AppendedFileTest, APartWithoutItsLastLineBreakStillReadsAsWholeLines) {
    const std::string path = PathOf("cut.jsonl");
    // The older part ends in the middle of a line. Plain joining would give "bc", so ReadAll has
    // to add the missing break.
    ASSERT_TRUE(engine::Files::WriteAtomic(path + ".1", "a\nb"));
    ASSERT_TRUE(engine::Files::WriteAtomic(path, "c\n"));
    EXPECT_EQ(engine::AppendedFile::ReadAll(path), "a\nb\nc\n");
    EXPECT_EQ(engine::AppendedFile::ReadAll(PathOf("none.jsonl")), "");
}

TEST_F(AppendedFileTest, ALineDroppedOnAFullDiskIsSaidOnceAndCountedWhenLinesGoThroughAgain) {
    // On Linux every write to this device fails for lack of space, which gives a full disk without
    // filling one.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string path = PathOf("full.jsonl");
    fs::create_symlink("/dev/full", path);
    testsupport::LogCapture log;
    engine::AppendedFile file("test", 1000);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(file.Append(path, "{\"event\":\"x\"}"));
    // Each failed line counts, but the warning comes only with the first.
    EXPECT_EQ(file.droppedLines(), 3u);
    EXPECT_EQ(log.Count("cannot write " + path), 1) << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_EQ(log.Count("No space left on device"), 1);
    // Room again: the next line goes in, and the loss is told in numbers.
    fs::remove(path);
    EXPECT_TRUE(file.Append(path, "{\"event\":\"y\"}"));
    EXPECT_EQ(log.Count("3 line(s) could not be written to " + path), 1);
    // Dropped lines are not written later; only the new one is in the file.
    EXPECT_EQ(engine::Files::ReadText(path).value_or(""), "{\"event\":\"y\"}\n");
}

} // namespace
