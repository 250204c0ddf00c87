#include "services/StatisticsManager.hpp"

#include "core/ManagerRule.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"

#include <fstream>

void StatisticsManager::Awake() { RegisterManagerInstance(this, instance); }

void StatisticsManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

std::string StatisticsManager::EventsFilePath() { return engine::Paths::AppDataFile(kEventsFileName); }

bool StatisticsManager::PassGate() {
    if (!enableEventTracker) return false;
    ++eventCount;
    return true;
}

void StatisticsManager::Record(const std::string& name, engine::Json params) {
    engine::Json line = {{"event", name}, {"params", params}};
    recorded.push_back({name, std::move(params)});
    // One line per event, appended, so a crash loses at most the line being written.
    std::ofstream out(EventsFilePath(), std::ios::app | std::ios::binary);
    if (!out) {
        engine::Log::Warning("statistics: cannot append to " + kEventsFileName);
        return;
    }
    out << line.dump(-1, ' ', false, engine::Json::error_handler_t::replace) << '\n';
}

void StatisticsManager::ItemAcquiredEvent(const std::string& resourceCurrency, float amount, const std::string& itemType,
                                          const std::string& itemId, int cost) {
    if (!PassGate() || amount == 0) return;
    Record("ItemAcquiredEvent", {{"resourceCurrency", resourceCurrency},
                                 {"amount", amount},
                                 {"itemType", itemType},
                                 {"itemId", itemId},
                                 {"cost", cost}});
}

void StatisticsManager::ItemSpentEvent(const std::string& resourceCurrency, float amount, const std::string& itemType,
                                       const std::string& itemId) {
    if (!PassGate() || amount == 0) return;
    Record("ItemSpentEvent",
           {{"resourceCurrency", resourceCurrency}, {"amount", amount}, {"itemType", itemType}, {"itemId", itemId}});
}

void StatisticsManager::LevelStartEvent(const std::string& selName, const std::string& levelName, int levelIndex,
                                        const std::string& alianSpent) {
    if (!PassGate()) return;
    Record("LevelStartEvent",
           {{"selName", selName}, {"levelName", levelName}, {"levelIndex", levelIndex}, {"alianSpent", alianSpent}});
}

void StatisticsManager::LevelCompleteEvent(const std::string& selName, const std::string& levelName, int levelIndex,
                                           int starCollect, int totalStarsCount, int coinsCollect, int totalCoinsCollect,
                                           int respawnCount, const std::string& alianSpent,
                                           const std::string& completeType, bool isFirstComplete) {
    if (!PassGate()) return;
    Record("LevelCompleteEvent", {{"selName", selName},
                                  {"levelName", levelName},
                                  {"levelIndex", levelIndex},
                                  {"starCollect", starCollect},
                                  {"totalStarsCount", totalStarsCount},
                                  {"coinsCollect", coinsCollect},
                                  {"totalCoinsCollect", totalCoinsCollect},
                                  {"respawnCount", respawnCount},
                                  {"alianSpent", alianSpent},
                                  {"completeType", completeType},
                                  {"isFirstComplete", isFirstComplete}});
}

void StatisticsManager::FirstInterectionEvent(const std::string& stageInd) {
    if (!PassGate()) return;
    Record("FirstInterectionEvent", {{"stageInd", stageInd}});
}

void StatisticsManager::FirstPlayBtnClickEvent() {
    if (!PassGate()) return;
    Record("FirstPlayBtnClickEvent", engine::Json::object());
}

void StatisticsManager::TutorialStageCompleteEvent(int stageInd, const std::string& stageId, float timeSpent) {
    if (!PassGate()) return;
    Record("TutorialStageCompleteEvent", {{"stageInd", stageInd}, {"stageId", stageId}, {"timeSpent", timeSpent}});
}

void StatisticsManager::StoreOpenedEvent(const std::string& levelIndex) {
    if (!PassGate()) return;
    Record("StoreOpenedEvent", {{"levelIndex", levelIndex}});
}

void StatisticsManager::StartGameEvent(const std::string& gameVersion) {
    if (!PassGate()) return;
    Record("StartGameEvent", {{"gameVersion", gameVersion}});
}

void StatisticsManager::ChestOpenEvent(const std::string& chestId) {
    if (!conversionEventTracker) return;
    Record("ChestOpenEvent", {{"chestId", chestId}});
}

void StatisticsManager::LogCharacterFreeCoins() {
    if (freeCharacterCoins != 0) ItemAcquiredEvent("Coins", static_cast<float>(freeCharacterCoins), "Free", "character", 0);
    ClearCharacterFreeCoins();
}

void StatisticsManager::AppAnalytics_SetCurrentScreen(const std::string& screenName, const std::string& screenClass) {
    Record("AppAnalytics_SetCurrentScreen", {{"screenName", screenName}, {"screenClass", screenClass}});
}
