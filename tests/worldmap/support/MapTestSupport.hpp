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
#include "worldmap/map/SelBtnObj.hpp"
#include "worldmap/map/SelectorCntLogic.hpp"
#include "worldmap/map/SelectorPageLayout.hpp"
#include "worldmap/map/SelectorsScreen.hpp"
#include "worldmap/map/WorldMapScene.hpp"

#include "engine/Entity.hpp"
#include "engine/Input.hpp"
#include "engine/Log.hpp"

#include <functional>
#include <string>
#include <vector>

namespace maptest {

class MapFixture;

/// The map screen as the game builds it, with the hand-overs a map test watches: the level
/// start, the timed offer, the buy-energy dialog and the notification request are recorded
/// instead of opened (unless the fixture wants them real), and the level files, the daily goal
/// reports, the chest opening and the dropped items go to the fixture when it sets an answer.
class RecordingScreen final : public SelectorsScreen {
public:
    explicit RecordingScreen(MapFixture& fixture) : fixture_(fixture) {}

    bool LevelFileExists(int levelIndex) const override;
    void OpenLevelStartDialog(int passthroughIndex, bool isRestartLevel) override;
    void OpenSpecialOfferDialogInQueue(OfferType offer) override;
    void ShowEnergyNeedDialog(bool isAutoOpenEvent) override;
    void ShowRequestNotification() override;
    void DailyQuestCompleteGoal(DailyQuestManagerEnums::TaskType type, int amount, int levelIndex) override;
    void OpenActiveChest(SelBtnObj& chest) override;
    void CreateDropItem(MoveItemManager::DropItemType type, engine::Vec3 pos, MoveItemManager::DropDirection direction,
                        int order) override;

private:
    MapFixture& fixture_;
};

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
        // The daily and diary introductions have run, so an arrival shows only what a test sets up.
        UserDataManager::UserData["tutorialData"]["completeStages"] =
            engine::Json::array({90, 100, 110, 146, 147, 176, 177});
        UserDataManager::UserData["offers"] = {
            {"lastActivate", {{"lastOfferId", "StarterPack"}, {"lastOfferStartTime", kNow}}},
            {"purchase", engine::Json::object()}};
        UserDataManager::UserData["energy"]["energyCount"] = 5;
        UserDataManager::UserData["game"] = nullptr;
        UserDataManager::isLoaded = true;
        BalanceManager::LoadBalance();
        SelectorPageLayout::Reload();
        TutorialFlags::isTutorialActive = false;
        CoreHooks::Get().startTutorialStage = [this](int stage, bool) {
            calls.push_back("stage" + std::to_string(stage));
            return false;
        };
        engine::Entity::Create("DialogManager").AddComponent<DialogManager>();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Log::SetMinLevel(engine::Log::Level::Info);
        Utils::SetTimeSource({});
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
        WorldMapScene::BuildWithScreen(
            [this](engine::Entity& cam) -> SelectorsScreen& { return cam.AddComponent<RecordingScreen>(*this); });
        Frames(1);
        auto* s = Utils::GetScreenController<SelectorsScreen>(ScreenNames::kSelectorScreenTag);
        EXPECT_NE(s, nullptr);
        return *s;
    }
    SelectorCntLogic& Container(SelectorsScreen& s) { return *s._selectorCntLogic; }

    friend class RecordingScreen;

    std::vector<std::pair<int, bool>> started;
    std::vector<std::string> calls;
    /// The level start, the timed offer and the buy-energy dialog open for real, as in the game.
    bool realDialogs = false;
    /// The notification request goes to the notification manager, as in the game.
    bool realNotificationRequest = false;
    /// Answers the map's questions and takes its reports when set; the game's own otherwise.
    std::function<bool(int level)> levelFileExists;
    std::function<void(DailyQuestManagerEnums::TaskType type, int amount, int level)> dailyQuestCompleteGoal;
    std::function<void(SelBtnObj& chest)> openActiveChest;
    std::function<void(MoveItemManager::DropItemType type, engine::Vec3 pos, MoveItemManager::DropDirection direction,
                       int order)>
        createDropItem;
};

inline bool RecordingScreen::LevelFileExists(int levelIndex) const {
    return fixture_.levelFileExists ? fixture_.levelFileExists(levelIndex)
                                    : SelectorsScreen::LevelFileExists(levelIndex);
}
inline void RecordingScreen::OpenLevelStartDialog(int passthroughIndex, bool isRestartLevel) {
    if (fixture_.realDialogs) SelectorsScreen::OpenLevelStartDialog(passthroughIndex, isRestartLevel);
    else fixture_.started.push_back({passthroughIndex, isRestartLevel});
}
inline void RecordingScreen::OpenSpecialOfferDialogInQueue(OfferType offer) {
    if (fixture_.realDialogs) SelectorsScreen::OpenSpecialOfferDialogInQueue(offer);
    else fixture_.calls.push_back("offer" + OfferTypeEnums::OfferTypeNames.Name(offer));
}
inline void RecordingScreen::ShowEnergyNeedDialog(bool isAutoOpenEvent) {
    if (fixture_.realDialogs) SelectorsScreen::ShowEnergyNeedDialog(isAutoOpenEvent);
    else fixture_.calls.push_back("buyEnergy");
}
inline void RecordingScreen::ShowRequestNotification() {
    fixture_.calls.push_back("notification");
    if (fixture_.realNotificationRequest) SelectorsScreen::ShowRequestNotification();
}
inline void RecordingScreen::DailyQuestCompleteGoal(DailyQuestManagerEnums::TaskType type, int amount, int levelIndex) {
    if (fixture_.dailyQuestCompleteGoal) fixture_.dailyQuestCompleteGoal(type, amount, levelIndex);
    else SelectorsScreen::DailyQuestCompleteGoal(type, amount, levelIndex);
}
inline void RecordingScreen::OpenActiveChest(SelBtnObj& chest) {
    if (fixture_.openActiveChest) fixture_.openActiveChest(chest);
    else SelectorsScreen::OpenActiveChest(chest);
}
inline void RecordingScreen::CreateDropItem(MoveItemManager::DropItemType type, engine::Vec3 pos,
                                            MoveItemManager::DropDirection direction, int order) {
    if (fixture_.createDropItem) fixture_.createDropItem(type, pos, direction, order);
    else SelectorsScreen::CreateDropItem(type, pos, direction, order);
}

} // namespace maptest
