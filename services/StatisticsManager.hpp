#pragma once

#include "engine/Component.hpp"
#include "engine/Json.hpp"

#include <string>
#include <vector>

/// The one gateway for game events. Every caller reports through `instance`; for now each
/// event is recorded in memory (`recorded`) and appended as one JSON line to
/// "events-statistics.jsonl" in the app-data folder. Gated events need `enableEventTracker`
/// and count in `eventCount`.
class StatisticsManager : public engine::Component {
public:
    struct RecordedEvent {
        std::string name;
        engine::Json params;
    };

    static inline StatisticsManager* instance = nullptr;
    static inline const std::string kEventsFileName = "events-statistics.jsonl";
    /// Every event sent since start (tests clear it).
    static inline std::vector<RecordedEvent> recorded;

    int eventCount = 0;
    bool enableEventTracker = true;
    bool conversionEventTracker = true;
    /// Coins the map character handed out since the last flush.
    int freeCharacterCoins = 0;

    /// Registers as instance (a second gateway removes its object) and survives scene loads.
    void Awake() override;
    void OnDestroy() override;

    // Gated events.
    /// A resource gained; an amount of 0 is counted and sends nothing.
    void ItemAcquiredEvent(const std::string& resourceCurrency, float amount, const std::string& itemType,
                           const std::string& itemId, int cost);
    /// A resource spent; an amount of 0 is counted and sends nothing.
    void ItemSpentEvent(const std::string& resourceCurrency, float amount, const std::string& itemType,
                        const std::string& itemId);
    void LevelStartEvent(const std::string& selName, const std::string& levelName, int levelIndex,
                         const std::string& alianSpent);
    void LevelCompleteEvent(const std::string& selName, const std::string& levelName, int levelIndex, int starCollect,
                            int totalStarsCount, int coinsCollect, int totalCoinsCollect, int respawnCount,
                            const std::string& alianSpent, const std::string& completeType, bool isFirstComplete);
    void FirstInterectionEvent(const std::string& stageInd);
    void FirstPlayBtnClickEvent();
    void TutorialStageCompleteEvent(int stageInd, const std::string& stageId, float timeSpent);
    void StoreOpenedEvent(const std::string& levelIndex);
    void StartGameEvent(const std::string& gameVersion);

    /// Not gated: sent when conversion tracking is on.
    void ChestOpenEvent(const std::string& chestId);

    // The map character's free coins, flushed as one event when the map fades out.
    void AddCharacterFreeCoins() { ++freeCharacterCoins; }
    void ClearCharacterFreeCoins() { freeCharacterCoins = 0; }
    void LogCharacterFreeCoins();

    /// Not gated: the current screen for the app-analytics channel.
    void AppAnalytics_SetCurrentScreen(const std::string& screenName, const std::string& screenClass);
    void AddEventCount() { ++eventCount; }

    /// The events file in the app-data folder.
    static std::string EventsFilePath();

private:
    /// Master switch check; counts the event when it passes.
    bool PassGate();
    static void Record(const std::string& name, engine::Json params);
};
