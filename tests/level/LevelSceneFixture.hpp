/*
 * Builds a playable level scene for tests and gives them short ways to reach its player, panels,
 * buttons and log. SetUp puts the static state that the level reads (hooks, save document,
 * tutorial and rewind flags) into a known condition. A test then calls Start, which picks the
 * level, builds the scene and fills the screen and field pointers. Before Start those pointers are
 * null, and the accessors return null or false.
 */
#pragma once

#include "level/CreateGameField.hpp"
#include "level/LevelHooks.hpp"
#include "level/GameScene.hpp"
#include "level/GameScreen.hpp"
#include "level/LevelTags.hpp"
#include "level/PausePanelLogic.hpp"
#include "level/PlayerGameLogic.hpp"
#include "level/SlowMobiusSkillLogic.hpp"

#include "core/dialogs/InfoDialog.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "core/startup/CoreHooks.hpp"
#include "core/data/TutorialFlags.hpp"

#include "engine/Log.hpp"
#include "engine/World.hpp"
#include "engine/anim/AnimationSystem.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/ui/Button.hpp"
#include "tests/support/EngineFixture.hpp"

#include <string>
#include <vector>

namespace leveltest {

/// The level scene as the game builds it (inside a build scope, hooks registered), with the
/// player brought in and the field unlocked; every log line is kept.
class LevelSceneFixture : public testsupport::EngineFixture {
protected:
    // A fixed step keeps timed behaviour the same from run to run, whatever the speed of the
    // machine.
    static constexpr float kStep = 1.f / 60.f;

    void SetUp() override {
        EngineFixture::SetUp();
        engine::PhysicsWorld::Get().Install();
        engine::AnimationSystem::Install();
        LevelHooks::Reset();
        CoreHooks::Get().startTutorialStage = nullptr;
        // Starts from the default document so that progress saved by one test cannot leak into the
        // next. The edits below mark the first start as done and leave no saved game.
        UserDataManager::UserData = UserDataManager::BuiltInDefaultDocument();
        UserDataManager::UserData["tutorialData"]["isFirstStart"] = false;
        UserDataManager::UserData["game"] = nullptr;
        TutorialFlags::isTutorialActive = false;
        TutorialFlags::isDynamicTutorialActive = false;
        TutorialFlags::isDynamicTutorialStageActive = false;
        SlowMobiusSkillLogic::isRewindSystemActive = false;
        // The message is a view that need not outlive the call, so the text is copied. The
        // listener captures this fixture and therefore has to be removed in TearDown.
        logId = engine::Log::AddListener([this](engine::Log::Level, std::string_view m) { log.emplace_back(m); });
    }
    void TearDown() override {
        // Goes first so that nothing logged during the teardown is added, and so that no listener
        // is left pointing at a destroyed fixture.
        engine::Log::RemoveListener(logId);
        LevelHooks::Reset();
        CoreHooks::Get().startTutorialStage = nullptr;
        SlowMobiusSkillLogic::isRewindSystemActive = false;
        TutorialFlags::isDynamicTutorialActive = false;
        TutorialFlags::isDynamicTutorialStageActive = false;
        EngineFixture::TearDown();
    }

    /// Builds level `level` and runs its player appearance.
    void Start(int level = 1, bool appear = true) {
        // The level is chosen through the save document, so this has to be written before the
        // scene is built.
        UserDataManager::UserData["selectorsData"]["currentLevel"] = {
            {"lvlTag", "Level"}, {"isRestart", false}, {"passthroughIndex", level}, {"selBtnIndex", level}};
        UserDataManager::SetLevelState(level, Utils::LevelState::Open);
        {
            // The inner braces end the build scope before the hooks are registered and before any
            // frame runs.
            engine::BuildScope scope;
            GameScene::Build();
        }
        GameScene::RegisterHooks();
        // At 60 steps a second this is about 210 frames. Tests that want to watch the appearance
        // itself pass false and run the frames themselves.
        if (appear) RunFor(3.5f, kStep);
        screen = GameScreen::Get();
        field = CreateGameField::Get();
    }

    engine::Entity* Player() const { return field ? field->playerObject.get() : nullptr; }
    // Null when the screen, the panel or its component is absent, so callers should check the
    // result before using it.
    PausePanelLogic* Pause() const {
        engine::Entity* p = screen ? screen->PausePanel.get() : nullptr;
        return p ? p->GetComponent<PausePanelLogic>() : nullptr;
    }
    InfoDialog* Info() const {
        engine::Entity* o = screen ? screen->InfoDialogObj.get() : nullptr;
        return o ? o->GetComponent<InfoDialog>() : nullptr;
    }
    /// Taps a button of the scene by object name (as the driver's `click`); false when it cannot.
    bool Click(const std::string& name) {
        engine::Entity* o = engine::Entity::Find(name);
        auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
        if (!b || !b->Click()) return false;
        // Runs one frame after a successful click, so its effects can be checked as soon as this
        // returns.
        Frames(1, kStep);
        return true;
    }
    /// Log lines that contain `part`.
    int Count(const std::string& part) const {
        int n = 0;
        // Adds 1 for each matching line, even if the text occurs in it twice. The count covers
        // everything since SetUp, so compare two counts to test a single step.
        for (const auto& l : log) n += l.find(part) != std::string::npos;
        return n;
    }
    // Also false while there is no field, so false alone does not prove that a level is running.
    bool Paused() const { return field && field->isFieldPaused; }

    GameScreen* screen = nullptr;
    CreateGameField* field = nullptr;
    std::vector<std::string> log;
    int logId = 0;
};

} // namespace leveltest
