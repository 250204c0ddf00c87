#pragma once

#include "level/field/CreateGameField.hpp"
#include "level/screen/LevelHooks.hpp"
#include "level/screen/GameScene.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/format/LevelTags.hpp"
#include "level/screen/PausePanelLogic.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"

#include "core/dialogs/InfoDialog.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "core/startup/CoreHooks.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/data/TutorialFlags.hpp"

#include "engine/Log.hpp"
#include "engine/World.hpp"
#include "engine/anim/AnimationSystem.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "tests/support/EngineFixture.hpp"

#include <string>
#include <vector>

namespace leveltest {

/// What every level test starts from: physics and animation on, the level hooks at their defaults, the
/// built-in save with every tutorial off, and every log line kept.
class LevelStateFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::PhysicsWorld::Get().Install();
        engine::AnimationSystem::Install();
        LevelHooks::Reset();
        CoreHooks::Get().startTutorialStage = nullptr;
        UserDataManager::UserData = UserDataManager::BuiltInDefaultDocument();
        TutorialFlags::isTutorialActive = false;
        TutorialFlags::isDynamicTutorialActive = false;
        TutorialFlags::isDynamicTutorialStageActive = false;
        SlowMobiusSkillLogic::isRewindSystemActive = false;
        logId = engine::Log::AddListener([this](engine::Log::Level, std::string_view m) { log.emplace_back(m); });
    }
    void TearDown() override {
        engine::Log::RemoveListener(logId);
        LevelHooks::Reset();
        CoreHooks::Get().startTutorialStage = nullptr;
        SlowMobiusSkillLogic::isRewindSystemActive = false;
        TutorialFlags::isTutorialActive = false;
        TutorialFlags::isDynamicTutorialActive = false;
        TutorialFlags::isDynamicTutorialStageActive = false;
        EngineFixture::TearDown();
    }

    /// Log lines that contain `part`.
    int Count(const std::string& part) const {
        int n = 0;
        for (const auto& l : log) n += l.find(part) != std::string::npos;
        return n;
    }

    std::vector<std::string> log;
    int logId = 0;
};

/// The level screen put together piece by piece, for tests of one part of the scene: each
/// fixture builds the root and adds only the pieces its part touches.
class LevelScreenPartsFixture : public LevelStateFixture {
protected:
    void TearDown() override {
        if (ownLevel) Utils::SetLevelDataSource(ScreenNames::kGameScreenTag, {});
        LevelStateFixture::TearDown();
    }

    /// The screen root with its canvas and GameScreen, and the field object under it.
    void BuildScreenRoot() {
        cam = &engine::Entity::Create(ScreenNames::kScreenRootName);
        cam->SetTag(ScreenNames::kGameScreenTag);
        canvas = &cam->AddComponent<engine::Canvas>();
        canvas->referenceResolution = {1080, 1920};
        screen = &cam->AddComponent<GameScreen>();
        fieldObj = &engine::Entity::Create(LevelTags::kGameFieldName, cam);
        screen->GameField = fieldObj;
    }
    /// The field container under `parent`, known to the screen; its components are the caller's.
    engine::Entity& AddMoveContainer(engine::Entity* parent) {
        auto& move = engine::Entity::Create(LevelTags::kMoveContainerName, parent);
        screen->MoveFieldCntObj = &move;
        return move;
    }
    /// Stands in for the field builder's level (the screen set its own at OnCreate): an
    /// empty level in `levelDoc`, which tests may change.
    void UseOwnLevel() {
        levelDoc = engine::Json::array({engine::Json{{"level_type", "Level"}, {"objects", engine::Json::array()}}});
        Utils::SetLevelDataSource(ScreenNames::kGameScreenTag, [this] { return &levelDoc; });
        ownLevel = true;
    }

    engine::Json levelDoc;
    engine::Entity* cam = nullptr;
    engine::Canvas* canvas = nullptr;
    GameScreen* screen = nullptr;
    engine::Entity* fieldObj = nullptr;

private:
    bool ownLevel = false;
};

/// The level scene as the game builds it (inside a build scope, hooks registered), with the
/// player brought in and the field unlocked.
class LevelSceneFixture : public LevelStateFixture {
protected:
    static constexpr float kStep = 1.f / 60.f;

    void SetUp() override {
        LevelStateFixture::SetUp();
        UserDataManager::UserData["tutorialData"]["isFirstStart"] = false;
        UserDataManager::UserData["game"] = nullptr;
    }

    /// Builds level `level` and runs its player appearance.
    void Start(int level = 1, bool appear = true) {
        UserDataManager::UserData["selectorsData"]["currentLevel"] = {
            {"lvlTag", "Level"}, {"isRestart", false}, {"passthroughIndex", level}, {"selBtnIndex", level}};
        UserDataManager::SetLevelState(level, Utils::LevelState::Open);
        {
            engine::BuildScope scope;
            GameScene::Build();
        }
        GameScene::RegisterHooks();
        if (appear) RunFor(3.5f, kStep);
        screen = GameScreen::Get();
        field = CreateGameField::Get();
    }

    engine::Entity* Player() const { return field ? field->playerObject.get() : nullptr; }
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
        Frames(1, kStep);
        return true;
    }
    bool Paused() const { return field && field->isFieldPaused; }

    GameScreen* screen = nullptr;
    CreateGameField* field = nullptr;
};

} // namespace leveltest
