#pragma once

#include "tests/support/EngineFixture.hpp"

#include "app/GameSetup.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/save/UserDataManager.hpp"

#include "engine/Entity.hpp"
#include "engine/SceneManager.hpp"
#include "engine/platform/MainThread.hpp"

#include <string>
#include <vector>

namespace testsupport {

/// The whole game registered and its title scene loaded, with no window: scenes, managers
/// and the scene switch run on real frames.
class StartupFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetManagers();
        engine::MainThread::Install();
        GameSetup::RegisterAll();
        engine::SceneManager::SetLoadedListener([this](const std::string& n) { loaded.push_back(n); });
    }
    void TearDown() override {
        engine::SceneManager::SetLoadedListener(nullptr);
        EngineFixture::TearDown();
        ResetManagers();
    }
    static void ResetManagers() {
        UserDataManager::UserData = engine::Json::object();
        UserDataManager::isLoaded = false;
    }
    void StartTitle() {
        engine::SceneManager::LoadScene(0);
        Frames(2);
    }
    /// Runs frames until the switch has uncovered the new scene (or a limit).
    void FinishSwitch(float limitSeconds = 10.f) {
        for (float t = 0; t < limitSeconds; t += 1.f / 60.f) {
            Frames(1);
            if (FadeManager::instance && !FadeManager::instance->IsSwitching()) return;
        }
    }
    engine::Entity* Root() { return engine::Entity::Find("Camera"); }
    std::vector<std::string> loaded;
};

} // namespace testsupport
