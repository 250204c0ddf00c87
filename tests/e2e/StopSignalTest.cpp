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

// Starts the driver with its output in a file; returns its pid. With `holdStopSignals` the
// driver starts with SIGTERM blocked, as a starter may leave it, so one sent at once waits.
pid_t Spawn(const std::string& driver, const std::filesystem::path& dir, const std::string& script,
            bool holdStopSignals = false) {
    const auto scriptPath = dir / "script.txt";
    std::ofstream(scriptPath) << script;
    const auto outPath = (dir / "out.txt").string();
    sigset_t term, before;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    if (holdStopSignals) sigprocmask(SIG_BLOCK, &term, &before);
    const pid_t pid = fork();
    if (holdStopSignals && pid != 0) sigprocmask(SIG_SETMASK, &before, nullptr);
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

// Until the driver's own code has taken over SIGTERM (/proc shows it caught). Before that the
// system's loader maps the libraries; a starter that may stop it then holds the signal blocked.
bool WaitForHandler(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(status);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("SigCgt:", 0) != 0) continue;
            const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
            if (caught & (1ull << (SIGTERM - 1))) return true;
        }
        std::this_thread::yield();
    }
    return false;
}

// The exit status, or -1 when it did not end within a minute (then it is killed).
int WaitStatus(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

TEST(StopSignal, ASignalAtAnyMomentOfTheStartQuitsCleanly) {
    namespace fs = std::filesystem;
    // -1: sent before the driver runs at all (held blocked until its handler stands).
    for (int delayMs : {-1, 0, 1, 3, 6, 10, 20, 40, 80, 160, 320}) {
        SCOPED_TRACE(delayMs);
        const auto dir = e2e::HeadlessRun::FreshDir("sigterm-early-" + std::to_string(delayMs + 1));
        const pid_t pid = Spawn(kDriver, dir, "wait 100000\n", delayMs < 0);
        ASSERT_GT(pid, 0);
        if (delayMs >= 0) {
            ASSERT_TRUE(WaitForHandler(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        }
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        const int status = WaitStatus(pid);
        const std::string out = ReadAll(dir / "out.txt");
        ASSERT_NE(status, -1) << "still running after the signal\n" << out;
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of quitting\n" << out;
        EXPECT_EQ(WEXITSTATUS(status), 0) << out;
        EXPECT_NE(out.find("stop signal"), std::string::npos) << out;
        // Whatever was loaded by then is saved; a save that was never loaded is not made up.
        if (fs::exists(dir / "prefs.json")) {
            const auto prefs = engine::ParseJson(ReadAll(dir / "prefs.json"));
            EXPECT_TRUE(prefs && prefs->is_object()) << ReadAll(dir / "prefs.json");
        }
    }
}

TEST(StopSignal, ASignalWhileTheScriptedPlayerWaitsInALevelSavesAndQuitsCleanly) {
    const auto dir = e2e::HeadlessRun::FreshDir("sigterm-in-level");
    // The home planet far aside of the start's fixed line: the scripted player waits for a way.
    e2e::WriteTwoPlanetLevel(dir, 1, 400.f);
    const pid_t pid =
        Spawn(kDriver, dir, "wait 1\nskiptutorial\nclick AlertButton0\nclick PlayBtn\nwait 6\nplay-level 100000\n");
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadAll(dir / "out.txt").find("scene game") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Well into the level's play: the script's "wait 6" is a fraction of a second here.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::filesystem::remove(dir / "prefs.json");
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    const int status = WaitStatus(pid);
    const std::string out = ReadAll(dir / "out.txt");
    ASSERT_NE(status, -1) << out;
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("play-level: stopped by the quit"), std::string::npos) << out;
    EXPECT_EQ(out.find("script error"), std::string::npos) << out;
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
