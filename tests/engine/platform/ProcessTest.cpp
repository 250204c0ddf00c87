/*
 * Runs real programs from argument lists and checks the exit code, the captured output and the
 * error text.
 */
#include "engine/platform/Process.hpp"

#include <gtest/gtest.h>

#include <filesystem>

TEST(Process, RunsWithoutAShell) {
    // A shell would expand the variable and split at ';'.
    auto r = engine::Process::Run({"echo", "$HOME; echo injected"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.output, "$HOME; echo injected\n");
}

TEST(Process, ReportsExitCodeOutputAndWorkingDir) {
    auto dir = std::filesystem::temp_directory_path();
    auto r = engine::Process::Run({"pwd"}, dir.string());
    EXPECT_EQ(r.exitCode, 0);
    // Cuts the newline that pwd prints. The expected path is made canonical because the temporary
    // folder may be reached through a symbolic link.
    EXPECT_EQ(std::filesystem::path(r.output.substr(0, r.output.size() - 1)), std::filesystem::canonical(dir));
    auto f = engine::Process::Run({"ls", "/no/such/folder/here"});
    EXPECT_NE(f.exitCode, 0);
    EXPECT_FALSE(f.output.empty()); // standard error is captured too
}

TEST(Process, MissingProgramIsAnErrorNotACrash) {
    auto r = engine::Process::Run({"no-such-program-orbitrun"});
    EXPECT_EQ(r.exitCode, -1);
    EXPECT_FALSE(r.error.empty());
    // An empty argument list is answered like a missing program.
    EXPECT_EQ(engine::Process::Run({}).exitCode, -1);
}
