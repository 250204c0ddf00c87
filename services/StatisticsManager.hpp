#pragma once

#include "engine/Component.hpp"
#include "engine/Json.hpp"
#include "engine/platform/IAppAnalyticsClient.hpp"
#include "engine/platform/IProgressAnalyticsClient.hpp"
#include "services/AdNetworkManager.hpp"

#include <deque>
#include <optional>
#include <string>
#include <vector>

/// The one gateway for game events. Callers report through `instance`; the gateway decides which
/// of the four channels (A game analytics, B app analytics, C app events, D engine analytics)
/// receive what. Gated operations need `enableEventTracker` and count in `eventCount`;
/// conversion steps need `conversionEventTracker`. Every call that sends something is also kept
/// in `recorded` (the newest `kMaxRecorded`) and appended to "events-statistics.jsonl" (what the
/// game reported, by call; capped and rotated like the channels' files).
class StatisticsManager : public engine::Component {
public:
    using PlacementId = AdNetworkManager::PlacementId;
    using PlacementType = AdNetworkManager::PlacementType;
    using DependencyStatus = engine::IAppAnalyticsClient::DependencyStatus;

    struct RecordedEvent {
        std::string name;
        engine::Json params;
    };

    static inline StatisticsManager* instance = nullptr;
    static inline const std::string kEventsFileName = "events-statistics.jsonl";
    /// How many reported calls stay in memory; the file keeps the rest.
    static constexpr std::size_t kMaxRecorded = 4096;
    /// The newest reported calls, oldest first (tests clear it).
    static inline std::deque<RecordedEvent> recorded;

    int eventCount = 0;
    bool enableEventTracker = true;
    bool conversionEventTracker = true;
    /// Coins the map character handed out since the last flush.
    int freeCharacterCoins = 0;
    /// The ads network named in channel-A ad events (a setting).
    std::string adNetworkName = "OrbitAdsNetwork";

    /// Registers as instance (a second gateway removes its object), survives scene loads, starts
    /// channel A with the game data's keys and channel C.
    void OnCreate() override;
    /// First frame: the app-analytics start-up check.
    void Start() override;
    void OnDestroy() override;
    /// On resume: activates channel C, initialising it first when it has not started.
    void OnAppPause(bool paused) override;

    // ---- gated operations ------------------------------------------------------------------
    /// A resource gained; an amount of 0 is counted and sends nothing. A, and C for paid packs.
    void ItemAcquiredEvent(const std::string& resourceCurrency, float amount, const std::string& itemType,
                           const std::string& itemId, int cost);
    /// A resource spent; an amount of 0 is counted and sends nothing. A only.
    void ItemSpentEvent(const std::string& resourceCurrency, float amount, const std::string& itemType,
                        const std::string& itemId);
    /// A: progression Start.
    void LevelStartEvent(const std::string& selName, const std::string& levelName, int levelIndex,
                         const std::string& alienSpent);
    /// The end of a try: D and A for every result; on a first win also C and B milestones.
    void LevelCompleteEvent(const std::string& selName, const std::string& levelName, int levelIndex, int starCollect,
                            int totalStarsCount, int coinsCollect, int totalCoinsCollect, int respawnCount,
                            const std::string& alienSpent, const std::string& completeType, bool isFirstComplete);
    /// D first interaction, A "Tutorial:Stage001".
    void FirstInteractionEvent(const std::string& stageInd);
    /// D tutorial start, A "Tutorial:Stage005"; conversion: C and B "FirstPlayBtnClick".
    void FirstPlayBtnClickEvent();
    /// D tutorial step, A "Tutorial:Stage" + three digits; the red-alien stage also completes C and B.
    void TutorialStageCompleteEvent(int stageInd, const std::string& stageId, float timeSpent);
    /// D store opened (premium).
    void StoreOpenedEvent(const std::string& levelIndex);
    /// D game start.
    void StartGameEvent(const std::string& gameVersion);
    /// A "ShowAds:" + placement type.
    void AdShowCustomEvent(PlacementId placementId, PlacementType placementType);
    /// A "RewardRecieveAds:" + placement type.
    void AdRewardReceivedCustomEvent(PlacementId placementId, PlacementType placementType);
    /// A "ClickAds:" + placement type, for LevelComplete only.
    void AdClickCustomEvent(PlacementId placementId, PlacementType placementType);
    /// A ad events Request, Show, FailedShow, Clicked.
    void AdRequestEvent(PlacementId placementId, PlacementType placementType);
    void AdShowEvent(PlacementId placementId, PlacementType placementType);
    void AdFailEvent(PlacementId placementId, PlacementType placementType);
    void AdClickEvent(PlacementId placementId, PlacementType placementType);
    /// A ad event RewardReceived, for the rewarded placements only.
    void AdRewardReceivedEvent(PlacementId placementId, PlacementType placementType);

    /// Not gated: B unlock-achievement when conversion tracking is on.
    void ChestOpenEvent(const std::string& chestId);

    // ---- the map character's free coins, flushed as one event when the map fades out ---------
    void AddCharacterFreeCoins() { ++freeCharacterCoins; }
    void ClearCharacterFreeCoins() { freeCharacterCoins = 0; }
    void LogCharacterFreeCoins();

    // ---- design events straight to channel A (no gate, no count) ---------------------------
    void ProgressAnalytics_SendOpenBuyAlienDialogEvent();
    void ProgressAnalytics_SendCloseBuyAlienDialogEvent();
    void ProgressAnalytics_SendAdsClickAlienBuyDialogEvent();
    void ProgressAnalytics_SendBuyClickAlienBuyDialogEvent();
    void ProgressAnalytics_SendOpenBuyEnergyDialogEvent();
    void ProgressAnalytics_SendAutoOpenBuyEnergyDialogEvent();
    void ProgressAnalytics_SendCloseBuyEnergyDialogEvent();
    void ProgressAnalytics_SendAdsClickBuyEnergyDialogEvent();
    void ProgressAnalytics_SendBuyClickBuyEnergyDialogEvent();
    void ProgressAnalytics_SendOpenRateUsDialogEvent();
    void ProgressAnalytics_SendCloseClickRateUsDialogEvent();
    void ProgressAnalytics_SendLikeClickRateUsDialogEvent();
    void ProgressAnalytics_SendDislikeClickRateUsDialogEvent();
    /// The daily-reward dialog's events carry `GetDailyRewardValue()`.
    void ProgressAnalytics_SendOpenDailyRewardDialogEvent();
    void ProgressAnalytics_SendCloseDailyRewardDialogEvent();
    void ProgressAnalytics_SendCollectDailyRewardEvent();
    /// The daily-quest dialog's events carry `GetDailyQuestValue()`.
    void ProgressAnalytics_SendOpenDailyQuestDialogEvent();
    void ProgressAnalytics_SendCloseDailyQuestDialogEvent();
    /// A task reached its goal: the activity count + taskInd / 10.
    void ProgressAnalytics_SendCollectDailyQuestCompleteGoalEvent(int taskInd);
    void ProgressAnalytics_SendCollectDailyQuestCollectGiftEvent();
    void ProgressAnalytics_SendFirstOpenRespawnDialogEvent();
    void ProgressAnalytics_SendSecondOpenRespawnDialogEvent();
    void ProgressAnalytics_SendThirdOpenRespawnDialogEvent(int count);
    void ProgressAnalytics_SendOpenBankDialogEvent();
    void ProgressAnalytics_SendAutoOpenBankDialogEvent();
    void ProgressAnalytics_SendCloseBankDialogEvent();
    void ProgressAnalytics_SendAdsClickBankDialogEvent();
    /// "Tutorial:Stage" + stage id + ":" + level name.
    void ProgressAnalytics_SendDynamicTutorialStageCompleteEvent(const std::string& stageId,
                                                                 const std::string& levelName);

    // ---- channel sends the game does not call (not gated) -------------------------------------
    /// A resource Source, or Sink for ItemSpent, skipped when the amount is 0.
    void ProgressAnalytics_SendItemAcquiredEvent(const std::string& currency, float amount, const std::string& itemType,
                                                 const std::string& itemId);
    void ProgressAnalytics_SendItemSpentEvent(const std::string& currency, float amount, const std::string& itemType,
                                              const std::string& itemId);
    /// A progression Start (no score), Complete or Fail (the coins as score).
    void ProgressAnalytics_SendLevelStartEvent(const std::string& selName, const std::string& levelName);
    void ProgressAnalytics_SendLevelCompleteEvent(const std::string& selName, const std::string& levelName,
                                                  int coinsCollect);
    void ProgressAnalytics_SendLevelFailEvent(const std::string& selName, const std::string& levelName,
                                              int coinsCollect);
    /// D level start with "alienSpent".
    void EngineAnalytics_SendLevelStartEvent(const std::string& levelName, int levelIndex,
                                             const std::string& alienSpent);
    /// D ad start for the rewarded-video placement with "adsType" and "respawnCompleteType".
    void EngineAnalytics_SendAdStartEvent(bool rewarded, const std::string& adsType,
                                          const std::string& respawnCompleteType);
    /// D item acquired / spent in soft currency, with the current level name.
    void EngineAnalytics_SendItemAcquiredEvent(const std::string& currency, float amount, const std::string& itemType,
                                               const std::string& itemId);
    void EngineAnalytics_SendItemSpentEvent(const std::string& currency, float amount, const std::string& itemType,
                                            const std::string& itemId);

    // ---- other ----------------------------------------------------------------------------------
    /// Not gated: the current screen for channel B.
    void AppAnalytics_SetCurrentScreen(const std::string& screenName, const std::string& screenClass);
    /// Activates channel C when it has started.
    void InitializeSocialAnalyticsManager();
    /// Asks channel B to check its dependencies; the answer arrives on the main thread later.
    void InitializeAppAnalyticsManager();
    /// The check's answer: on success names the title screen, turns collection on and starts
    /// the remote-configuration fetch; otherwise one log line.
    void CalledAfterAppAnalyticsInit(DependencyStatus status);
    /// Waits 0.5 s, then fetches the remote configuration.
    engine::Routine CoroutineStartFetchRemoteConfig();
    /// Active guaranteed-reward index / 10 + daily-reward activity count, one decimal.
    static double GetDailyRewardValue();
    /// Last active gift index (-1 counts as 3) / 10 + daily-quest activity count, one decimal.
    static double GetDailyQuestValue();
    void AddEventCount() { ++eventCount; }

    /// The events file in the app-data folder.
    static std::string EventsFilePath();

private:
    /// The registered gateway, whose switches and counters every operation uses.
    StatisticsManager& Gateway() { return instance ? *instance : *this; }
    /// Master switch check; counts the event when it passes.
    bool PassGate();
    bool Conversion() { return Gateway().conversionEventTracker; }
    /// The body of every ad event: counts it, and when `sent` records it and sends it to channel A.
    void SendAdEvent(const char* name, engine::IProgressAnalyticsClient::AdAction action, PlacementId placementId,
                     PlacementType placementType, bool sent = true);
    /// The same for the ad design events, whose id is `prefix` and the placement type.
    void SendAdDesignEvent(const char* name, const char* prefix, PlacementId placementId, PlacementType placementType,
                           bool sent = true);
    static void Record(const std::string& name, engine::Json params);
    /// Records and sends one design event to channel A.
    static void SendDesign(const char* method, const std::string& eventId, std::optional<double> value = std::nullopt);

    bool socialInitPending_ = false;
};
