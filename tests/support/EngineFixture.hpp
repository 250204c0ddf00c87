#pragma once

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Entity.hpp"
#include "engine/Input.hpp"
#include "engine/Prefs.hpp"
#include "engine/Routine.hpp"
#include "engine/SceneManager.hpp"
#include "engine/GameClock.hpp"
#include "engine/World.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>
#include <string>

namespace testsupport {

/// A fresh object tree, clock and app-data folder for each test.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Get().Clear();
        engine::GameClock::Reset();
        engine::Engine::Get().ResetClock();
        engine::Input::Reset();
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test runs of other checkouts on this machine apart.
        appData = std::filesystem::temp_directory_path() /
                  ("orbitrun-test-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                   std::to_string(static_cast<long>(::getpid())));
        std::filesystem::remove_all(appData);
        engine::Paths::SetAppDataDir(appData.string());
        engine::Paths::SetDataDir(ORBITRUN_DATA_DIR);
        engine::Prefs::Reload();
    }
    void TearDown() override {
        engine::World::Get().Clear();
        engine::Engine::Get().ClearHooks();
        engine::GameClock::Reset();
        std::error_code ec;
        std::filesystem::remove_all(appData, ec);
    }
    /// Runs frames of `dt` real seconds until `seconds` have passed.
    void RunFor(float seconds, float dt = 1.f / 60.f) {
        for (float t = 0; t < seconds - 1e-6f; t += dt) engine::Engine::Get().Frame(dt);
    }
    void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) engine::Engine::Get().Frame(dt);
    }
    std::filesystem::path appData;
};

} // namespace testsupport
