#pragma once

#include "tests/support/EngineFixture.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/dialogs/DialogManager.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "core/startup/CoreHooks.hpp"
#include "core/data/TutorialFlags.hpp"
#include "worldmap/map/LevelBtnLogic.hpp"
#include "worldmap/map/MapHooks.hpp"
#include "worldmap/map/SelBtnObj.hpp"
#include "worldmap/map/SelectorCntLogic.hpp"
#include "worldmap/map/SelectorPageLayout.hpp"
#include "worldmap/map/SelectorsScreen.hpp"
#include "worldmap/map/WorldMapScene.hpp"

#include "engine/Entity.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"

#include <string>
#include <vector>

namespace maptest {

/// A loaded default save, the balance, a dialog queue, a fixed clock and recording hooks; the
/// map scene is built on demand.
class MapFixture : public testsupport::EngineFixture {
protected:
    static constexpr std::int64_t kNow = 1'200'000'000LL * Utils::TicksPerSecond;

    void SetUp() override {
        EngineFixture::SetUp();
        // The scene's manager bootstrap finds no manager templates here; only errors matter.
        engine::Log::SetMinLevel(engine::Log::Level::Error);
        engine::Screen::SetSize(540, 960);
        Utils::SetTimeSource([] { return kNow + Utils::referenceTimeSpan; });
        UserDataManager::UserData = UserDataManager::BuiltInDefaultDocument();
        {
            // A bare default lacks the nodes the load's patches add; their log lines are noise here.
            auto previous = engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
            UserDataManager::RepairDocumentShape(true);
            engine::Log::SetSink(previous);
        }
        UserDataManager::InitializeUserDataForLevel();
        auto& chests = UserDataManager::UserData["chestReward"];
        chests = engine::Json::array();
        for (int i = 0; i < WorldTables::kChestCount; ++i) chests.push_back({{"state", "Lock"}});
        UserDataManager::UserData["tutorialData"]["completeStages"] = engine::Json::array({146, 147, 176, 177});
        UserDataManager::UserData["offers"] = {
            {"lastActivate", {{"lastOfferId", "StarterPack"}, {"lastOfferStartTime", kNow}}},
            {"purchase", engine::Json::object()}};
        UserDataManager::UserData["energy"]["energyCount"] = 5;
        UserDataManager::UserData["game"] = nullptr;
        UserDataManager::isLoaded = true;
        BalanceManager::LoadBalance();
        SelectorPageLayout::Reload();
        MapHooks::Get().levelFileExists = {};
        TutorialFlags::isTutorialActive = false;
        MapHooks::ResetToDefaults();
        MapHooks::Get().levelStartDialogHook = [this](int level, bool restart) { started.push_back({level, restart}); };
        CoreHooks::Get().startTutorialStage = [this](int stage, bool) {
            calls.push_back("stage" + std::to_string(stage));
            return false;
        };
        MapHooks::Get().openSpecialOfferDialogInQueue = [this](OfferType o) {
            calls.push_back("offer" + OfferTypeEnums::OfferTypeNames.Name(o));
        };
        MapHooks::Get().showEnergyNeedDialog = [this](bool) { calls.push_back("buyEnergy"); };
        MapHooks::Get().showRequestNotification = [this] { calls.push_back("notification"); };
        engine::Entity::Create("DialogManager").AddComponent<DialogManager>();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Log::SetMinLevel(engine::Log::Level::Info);
        Utils::SetTimeSource({});
        MapHooks::ResetToDefaults();
        MapHooks::Get().levelFileExists = {};
        TutorialFlags::isTutorialActive = false;
        UserDataManager::UserData = engine::Json::object();
        UserDataManager::isLoaded = false;
    }

    /// Levels before `furthestBtn` complete, the furthest button reached saved.
    static void Progress(int furthestBtn) {
        for (int b = 1; b < furthestBtn; ++b) {
            if (int l = WorldTables::LevelByButton(b); l > 0)
                UserDataManager::SetLevelState(l, Utils::LevelState::Complete);
            if (int c = WorldTables::ChestByButton(b); c >= 0)
                UserDataManager::SetChestRewardState(c, ChestRewardLogicEnums::ChestState::Open);
        }
        if (int l = WorldTables::LevelByButton(furthestBtn); l > 0)
            UserDataManager::SetLevelState(l, Utils::LevelState::Open);
        UserDataManager::UpdateActiveSelBtnObjIndex(furthestBtn);
    }
    /// The level last started from the map.
    static void Played(int level) {
        UserDataManager::GetSelectorsUserData()["currentLevel"] = {
            {"lvlTag", WorldTables::IsOpenSpaceLevel(level) ? "OpenSpaceLevel" : "Level"},
            {"isRestart", false},
            {"passthroughIndex", level},
            {"selBtnIndex", WorldTables::ButtonByLevel(level)}};
    }
    /// Builds the map scene as a switch from `prevScene` would ("" for none) and runs its first
    /// frame (the start step).
    SelectorsScreen& BuildMap(const std::string& prevScene = "") {
        if (!prevScene.empty()) {
            auto& fade = engine::Entity::Create("FadeManager").AddComponent<FadeManager>();
            fade.prevSceneId = prevScene;
        }
        WorldMapScene::Build();
        Frames(1);
        auto* s = Utils::GetScreenController<SelectorsScreen>(ScreenNames::kSelectorScreenTag);
        EXPECT_NE(s, nullptr);
        return *s;
    }
    SelectorCntLogic& Container(SelectorsScreen& s) { return *s._selectorCntLogic; }

    std::vector<std::pair<int, bool>> started;
    std::vector<std::string> calls;
};

} // namespace maptest
