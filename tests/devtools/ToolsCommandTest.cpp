/*
 * Runs the built orbitrun-tools program through the shell and judges it by its exit code and the
 * files it leaves. Each call sends its output to a log in the fixture's work folder, which the
 * tests print when a code is not the expected one.
 */
#include "tests/devtools/LevelToolsFixture.hpp"

#include "level/format/LevelFileValidator.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

namespace {

using devtoolstest::LevelCopyFixture;
namespace fs = std::filesystem;

class ToolsCommandTest : public LevelCopyFixture {
protected:
    /// Runs orbitrun-tools with the arguments; its exit code.
    int Tools(const std::string& args) {
        // The arguments reach the shell as written, so callers quote their own paths. The log is
        // overwritten by each call and holds just the latest one.
        const std::string cmd = "'" + std::string(ORBITRUN_BIN_DIR) + "/app/orbitrun-tools' " + args + " > '" +
                                (work / "tools.log").string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        // system() returns a wait status, not the exit code. A run ended by a signal gives -1,
        // which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(ToolsCommandTest, RandomLevelWritesAValidLevelIntoTheGivenFolder) {
    ASSERT_EQ(Tools("random-level 42 --seed 5 --levels '" + levels.string() + "' --out '" + out.string() + "'"), 0)
        << Read(work / "tools.log");
    const auto doc = ReadJson(out / "lvl_042.json");
    EXPECT_EQ(LevelFileValidator::FindProblem(doc), std::nullopt);
    // The same seed draws the same level.
    ASSERT_EQ(
        Tools("random-level 42 --seed 5 --levels '" + levels.string() + "' --out '" + (work / "again").string() + "'"),
        0);
    EXPECT_EQ(ReadJson(work / "again" / "lvl_042.json"), doc);
}

TEST_F(ToolsCommandTest, BadCallsAndFailedBatchesExitNonZero) {
    struct Case {
        std::string args;
        int code;
    };
    // This makes the complete "pretty" call below fail with 1, the code for work that failed; 2
    // stands for a call that is itself wrong.
    Write(levels / "lvl_004.json", "not json");
    const std::string in = " --levels '" + levels.string() + "' --out '" + out.string() + "'";
    for (const Case& c : std::vector<Case>{
             {"", 2},
             {"nonsense" + in, 2},
             {"pretty", 2},
             {"random-level" + in, 2},
             {"random-level 0" + in, 2},
             {"random-level 5x" + in, 2},
             {"pretty" + in, 1},
             {"sector-templates --levels '" + levels.string() + "' --out '" + levels.string() + "'", 1}}) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Tools(c.args), c.code) << Read(work / "tools.log");
    }
    // The failed pretty run still wrote every sound level.
    EXPECT_TRUE(fs::exists(out / "lvl_001.json"));
    EXPECT_FALSE(fs::exists(out / "lvl_004.json"));
}

} // namespace
