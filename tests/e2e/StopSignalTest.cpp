#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const std::string kDriver = std::string(ORBITRUN_BIN_DIR) + "/app/orbitrun-headless";

// Starts the driver with its output in a file; returns its pid.
pid_t Spawn(const std::string& driver, const std::filesystem::path& dir, const std::string& script) {
    const auto scriptPath = dir / "script.txt";
    std::ofstream(scriptPath) << script;
    const auto outPath = (dir / "out.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        std::FILE* out = std::fopen(outPath.c_str(), "w");
        if (out) {
            dup2(fileno(out), 1);
            dup2(fileno(out), 2);
        }
        execl(driver.c_str(), driver.c_str(), "--data", dir.c_str(), "--script", scriptPath.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(StopSignal, TheDriverQuitsAndSavesOnSigterm) {
    const auto dir = e2e::HeadlessRun::FreshDir("sigterm");
    const pid_t pid = Spawn(kDriver, dir, "wait 100000\n");
    ASSERT_GT(pid, 0);
    // Until the first scene is up, so the game is running.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadAll(dir / "out.txt").find("scene ") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::filesystem::remove(dir / "prefs.json");
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of quitting";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(ReadAll(dir / "out.txt").find("SIGTERM"), std::string::npos);
    auto prefs = engine::ParseJson(ReadAll(dir / "prefs.json"));
    ASSERT_TRUE(prefs && prefs->is_object());
    EXPECT_TRUE(prefs->contains("Save"));
}

TEST(DataFolder, AMissingDataFolderIsAClearErrorAndNotAQuietFallback) {
    namespace fs = std::filesystem;
    const auto dir = e2e::HeadlessRun::FreshDir("no-data");
    const auto bin = dir / "bin";
    fs::create_directories(bin);
    fs::copy_file(kDriver, bin / "orbitrun-headless");
    const pid_t pid = Spawn((bin / "orbitrun-headless").string(), dir, "quit\n");
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string out = ReadAll(dir / "out.txt");
    EXPECT_NE(out.find("error: no data folder"), std::string::npos) << out;
    EXPECT_EQ(out.find(ORBITRUN_SOURCE_DIR), std::string::npos) << out;
}

} // namespace
