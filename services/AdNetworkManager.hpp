#pragma once

#include "engine/Component.hpp"
#include "engine/Json.hpp"
#include "engine/platform/IAdsClient.hpp"

#include <functional>
#include <map>
#include <string>

/// The only door to the ads SDK. Keeps one interstitial and two rewarded placements loaded,
/// shows a rewarded ad for a caller and answers it once, decides from the saved counter when
/// the interstitial is due, pauses the game and its sound while an ad is on screen, and raises
/// the ads-state-changed event so open dialogs can refresh their ad buttons.
class AdNetworkManager : public engine::Component {
public:
    enum class PlacementId { LevelComplete = 0, Respawn = 1, AddItem = 2 };
    enum class PlacementType {
        none = 0,
        oneEnergy,
        redAlienCharge,
        turquoiseAlienCharge,
        greenAlienCharge,
        whiteAlienCharge,
        coinsX2,
        respawn,
        bankFreeCoins,
        gameCompleteInterstitial,
        dailyReward
    };
    enum class ShowResult { Finished = 0, Closed = 1, Failed = 2, FailedLoad = 3 };
    using AdsStateChanged = std::function<void()>;
    using ShowCallback = std::function<void(ShowResult)>;

    /// The handlers of the ads-state-changed event; a handler is removed by the id Add gave.
    class AdsStateChangedEvent {
    public:
        int Add(AdsStateChanged handler);
        void Remove(int id);
        /// Calls a snapshot, so a handler may unsubscribe while it runs.
        void Raise();
        bool empty() const { return handlers_.empty(); }

    private:
        int nextId_ = 1;
        std::map<int, AdsStateChanged> handlers_;
    };

    static inline AdNetworkManager* inst = nullptr;
    static const char* PlacementIdName(PlacementId id);
    static const char* PlacementTypeName(PlacementType type);
    /// The ad-unit table: placement member name to ad-unit id.
    static const engine::Json& placementData();

    bool prevAdsShow = false; ///< a finished rewarded ad skips the next due interstitial once
    bool showSummaryCallback = false;
    PlacementType interstitialPlacementType = PlacementType::gameCompleteInterstitial;
    PlacementType respawnPlacementType = PlacementType::respawn;
    PlacementType addItemPlacementType = PlacementType::coinsX2;
    AdsStateChangedEvent OnAdsStateChanged;

    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;

    /// Sets up the SDK; once it is ready loads Respawn, AddItem and LevelComplete.
    void InitializeManager();
    /// Creates and loads the placement's ad when it has none or its load hangs over a minute.
    void CheckCreateAndLoadAdsPlacement(PlacementId id);
    /// Whether the placement's ad is loaded; a placement without an ad starts loading one.
    bool IsAdsReady(PlacementId id);
    /// Shows a rewarded ad; `callback` gets exactly one result.
    void ShowRewardedAd(ShowCallback callback, PlacementId id, PlacementType type);
    /// The interstitial due test on leaving a scene; shows it when due.
    void ShowInterstitialAdsPlacement(PlacementId id, PlacementType type);
    void ShowInterstitialAd(PlacementId id, PlacementType type);
    /// Calls the handlers of the registered manager, if any.
    static void ChangeAdsState();

    /// Stops the clock, the sound and the music for an ad.
    void GamePausedOn();
    /// Gives back what GamePausedOn took, only when it was the one that took it.
    void GamePausedOff();

    void OpenInternetConnectionLostDialog();
    engine::Routine CoroutineOpenInternetConnectionLostDialog();
    engine::Routine CoroutineOpenNotReceiveRewardDialog();
    void NotReceiveRewardDialogOkClockHandler() {}

    /// Requests of the interstitial due test (the scene switch's tests read it).
    int interstitialRequests() const { return interstitialRequests_; }
    /// The placement's ad object, 0 when it has none.
    engine::IAdsClient::AdHandle adOf(PlacementId id) const { return placements_[static_cast<int>(id)].ad; }
    /// Whether this manager has the game paused for an ad now.
    bool isGamePausedForAd() const { return pausedByAds_; }

    /// Whether the ads network can be reached now; every ad path asks this.
    static bool IsOnline();

    /// The consent given to the ads client follows the player's answer to the privacy prompt.
    static bool ConsentGiven();
    /// Passes the current consent to the ads client (called when the prompt is accepted).
    static void UpdateConsent();

private:
    struct Placement {
        engine::IAdsClient::AdHandle ad = 0;
        bool loaded = false;
        double updateTime = 0; ///< minutes on the game's time base at the last creation
        ShowCallback callback;
        /// The outcome collected while this placement's ad is on screen; kept per placement so
        /// one placement's failure never changes another's answer.
        ShowResult result = ShowResult::Closed;
        bool resolving = false;
        bool onScreen = false;
    };
    Placement& Slot(PlacementId id) { return placements_[static_cast<int>(id)]; }
    void CreatePlacement(PlacementId id);
    void DropAd(PlacementId id);
    void StartResolution(PlacementId id);
    void OnRewardedOpening(PlacementId id);
    void OnRewardedFailedToLoad(PlacementId id, const std::string& error);
    void GamePausedOn(PlacementId id);
    void GamePausedOff(PlacementId id);
    engine::Routine CoroutineResolveRewarded(PlacementId id);
    engine::Routine CoroutineReloadLater(PlacementId id);
    PlacementType EventType(PlacementId id) const;
    static double NowMinutes();

    Placement placements_[3];
    int interstitialRequests_ = 0;
    bool pausedByAds_ = false;
    PlacementId pausedFor_ = PlacementId::LevelComplete;
    bool musicPausedByAds_ = false;
    float keptTimeScale_ = 1.f;
};
