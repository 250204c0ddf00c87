/*
 * Loads ads per placement, shows them and turns the ads client's events into one answer for the
 * caller. A rewarded ad runs from the show request through opening, reward and closing to a
 * delayed resolution routine, which answers the callback, drops the used ad and schedules the next
 * load. The interstitial has no callback: a saved counter decides when it is due, and closing it
 * loads the next one directly. Both kinds share the placement slots and a single pause state that
 * remembers which placement stopped the game. Listeners compare ad handles, so events from a
 * replaced ad change nothing.
 */
#include "services/AdNetworkManager.hpp"

#include "services/StatisticsManager.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/data/BalanceManager.hpp"
#include "core/data/Utils.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ManagerRule.hpp"
#include "core/texts/LocalizationManager.hpp"

#include "engine/GameClock.hpp"
#include "engine/Log.hpp"
#include "engine/platform/Clients.hpp"
#include "engine/ui/Toast.hpp"

#include <cmath>
#include <utility>

namespace {

using PlacementId = AdNetworkManager::PlacementId;
using PlacementType = AdNetworkManager::PlacementType;
using ShowResult = AdNetworkManager::ShowResult;

const std::string kInternetLbl = "internetLbl";
const std::string kInternetConnectionLostLbl = "internetConnectionLostLbl";
const std::string kSkipAdsTitleLbl = "skipAdsTitleLbl";
const std::string kSkipAdsMessageLbl = "skipAdsMessageLbl";

// Ten million ticks a second make 600,000,000 a minute, so 900,000,000 ticks come out of
// NowMinutes as 1.5.
constexpr double kTicksPerMinute = 10'000'000.0 * 60.0;
/// A load that has not answered for this long is replaced by a new ad.
constexpr double kLoadTimeoutMinutes = 1.0;
/// Between the game's resume and the caller's answer.
constexpr float kResolveDelay = 0.2f;
/// Between an ad's end and the load of the next one.
constexpr float kReloadDelay = 0.1f;

engine::IAdsClient& Client() { return engine::Clients::Ads(); }

// Decides both the ad format and the set of listeners in CreatePlacement, and which placements
// ShowRewardedAd accepts.
bool IsRewarded(PlacementId id) { return id == PlacementId::Respawn || id == PlacementId::AddItem; }

// Adding the placement gives Respawn and AddItem separate routine names, such as
// "CoroutineReloadLaterRespawn", so their reloads and resolutions are not started under one name.
std::string RoutineName(const char* what, PlacementId id) {
    return std::string(what) + AdNetworkManager::PlacementIdName(id);
}

} // namespace

// ---- names -----------------------------------------------------------------------------------

const char* AdNetworkManager::PlacementIdName(PlacementId id) {
    // These strings are also the lookup keys into placementData, so a renamed entry must change in
    // both places.
    switch (id) {
        case PlacementId::LevelComplete: return "LevelComplete";
        case PlacementId::Respawn: return "Respawn";
        case PlacementId::AddItem: return "AddItem";
    }
    return "LevelComplete";
}

const char* AdNetworkManager::PlacementTypeName(PlacementType type) {
    // The order must follow the PlacementType values, since the value is the index: coinsX2 is 6
    // and picks the seventh name. A new type needs a name here and a higher upper bound below.
    static const char* names[] = {
        "none",    "oneEnergy", "redAlienCharge", "turquoiseAlienCharge",     "greenAlienCharge", "whiteAlienCharge",
        "coinsX2", "respawn",   "bankFreeCoins",  "gameCompleteInterstitial", "dailyReward"};
    int i = static_cast<int>(type);
    return i >= 0 && i <= 10 ? names[i] : "none";
}

const engine::Json& AdNetworkManager::placementData() {
    // The stand-in network knows its placements by these ids; a real account puts its own here.
    static const engine::Json table = {
        {"LevelComplete", "LevelComplete"}, {"Respawn", "Respawn"}, {"AddItem", "AddItem"}};
    return table;
}

// ---- the state-changed event -----------------------------------------------------------------

int AdNetworkManager::AdsStateChangedEvent::Add(AdsStateChanged handler) {
    // Ids only count up and are not reused after Remove, so an old id cannot remove a later
    // subscriber's handler.
    const int id = nextId_++;
    handlers_[id] = std::move(handler);
    return id;
}

void AdNetworkManager::AdsStateChangedEvent::Remove(int id) { handlers_.erase(id); }

void AdNetworkManager::AdsStateChangedEvent::Raise() {
    // Iterating over a copy keeps the loop valid when a handler changes the map. A handler removed
    // by an earlier one is skipped by the count test, and one added during the raise is first
    // called on the next raise.
    auto snapshot = handlers_;
    for (auto& [id, fn] : snapshot)
        if (fn && handlers_.count(id)) fn();
}

void AdNetworkManager::ChangeAdsState() {
    if (auto* m = inst) m->OnAdsStateChanged.Raise();
}

// ---- lifecycle -------------------------------------------------------------------------------

void AdNetworkManager::OnCreate() { RegisterManagerInstance(this, inst); }

void AdNetworkManager::Start() {
    // Only the registered manager sets up the client, so a second instance does not create ads of
    // its own.
    if (inst == this) InitializeManager();
}

void AdNetworkManager::OnDestroy() {
    if (inst == this) {
        for (auto& p : placements_)
            if (p.ad) Client().Destroy(p.ad);
        // Without this, destroying the manager during an ad would leave the time scale at 0, with
        // nobody left to restore it.
        if (pausedByAds_) GamePausedOff();
    }
    UnregisterManagerInstance(this, inst);
}

// The ads client answers for its own network: the local stand-in needs none, so its ads work on
// a machine the game otherwise counts as offline.
bool AdNetworkManager::IsOnline() { return Client().IsNetworkReachable(); }

bool AdNetworkManager::ConsentGiven() { return UserDataManager::IsPrivacyPolicyAccepted(); }

void AdNetworkManager::UpdateConsent() { Client().SetPartnerConsent(ConsentGiven()); }

void AdNetworkManager::InitializeManager() {
    engine::IAdsClient::Settings settings;
    settings.childDirected = false;
    settings.maxContentRating = "G";
    settings.testDeviceIds.clear();
    // A new player has not answered the privacy prompt yet; the acceptance updates it.
    settings.partnerConsentGiven = ConsentGiven();
    // The client may report readiness after the manager is gone, so the callback goes through a
    // reference it can test for null instead of a bare pointer.
    engine::Ref<AdNetworkManager> self(this);
    Client().Initialize(settings, [self] {
        auto* m = self.get();
        if (!m) return;
        m->CheckCreateAndLoadAdsPlacement(PlacementId::Respawn);
        m->CheckCreateAndLoadAdsPlacement(PlacementId::AddItem);
        m->CheckCreateAndLoadAdsPlacement(PlacementId::LevelComplete);
    });
}

double AdNetworkManager::NowMinutes() { return static_cast<double>(Utils::GetCorrectTime()) / kTicksPerMinute; }

// Client events carry only the placement, so the type to report comes from the fields that the
// show methods filled in last.
PlacementType AdNetworkManager::EventType(PlacementId id) const {
    switch (id) {
        case PlacementId::Respawn: return PlacementType::respawn;
        case PlacementId::AddItem: return addItemPlacementType;
        case PlacementId::LevelComplete: return interstitialPlacementType;
    }
    return PlacementType::none;
}

// ---- loading ---------------------------------------------------------------------------------

void AdNetworkManager::CheckCreateAndLoadAdsPlacement(PlacementId id) {
    if (!IsOnline()) return;
    Placement& p = Slot(id);
    if (!p.ad) {
        CreatePlacement(id);
        return;
    }
    // An ad on screen is not loaded either, but it is not a hung load.
    if (p.onScreen || Client().IsLoaded(p.ad)) return;
    // The absolute difference also covers a clock set backwards, which would otherwise look like a
    // load that never times out. A load begun at minute 100.0 is left alone at 100.5 and replaced
    // at 101.2.
    if (std::fabs(NowMinutes() - p.updateTime) > kLoadTimeoutMinutes) CreatePlacement(id);
}

// Clears only what belongs to the ad. The callback, result and resolving flag belong to the
// running request and must survive until its resolution has answered. With the handle at 0, late
// events of the destroyed ad no longer match the slot.
void AdNetworkManager::DropAd(PlacementId id) {
    Placement& p = Slot(id);
    if (p.ad) Client().Destroy(p.ad);
    p.ad = 0;
    p.onScreen = false;
}

void AdNetworkManager::CreatePlacement(PlacementId id) {
    // The old ad goes first, so a placement does not hold two ads and the hung one cannot answer
    // for its replacement.
    DropAd(id);
    Placement& p = Slot(id);
    const auto& table = placementData();
    const std::string unitId = SaveJson::Str(SaveJson::Get(table, PlacementIdName(id)));
    engine::Ref<AdNetworkManager> self(this);
    // Each handler checks that its ad is still the placement's: a replaced ad stays silent.
    auto guard = [self, id](engine::IAdsClient::AdHandle ad) -> AdNetworkManager* {
        auto* m = self.get();
        return m && m->Slot(id).ad == ad ? m : nullptr;
    };
    engine::IAdsClient::Listener l;
    // The listener has to be built before Create returns the handle. The handlers therefore share
    // this cell, which is filled right after creation, and read it when they are called.
    const auto handle = std::make_shared<engine::IAdsClient::AdHandle>(0);
    if (IsRewarded(id)) {
        // A finished load raises the event so ad buttons can refresh. The interstitial branch sets
        // no such handler, because nothing there waits for the load.
        l.onLoaded = [guard, handle] {
            if (guard(*handle)) ChangeAdsState();
        };
        l.onFailedToLoad = [guard, handle, id](const std::string& error) {
            if (auto* m = guard(*handle)) m->OnRewardedFailedToLoad(id, error);
        };
        l.onOpening = [guard, handle, id] {
            if (auto* m = guard(*handle)) m->OnRewardedOpening(id);
        };
        // Only records the outcome; the caller is answered later by the resolution that onClosed
        // starts.
        l.onUserEarnedReward = [guard, handle, id](const engine::IAdsClient::Reward&) {
            if (auto* m = guard(*handle)) m->Slot(id).result = ShowResult::Finished;
        };
        l.onClosed = [guard, handle, id] {
            auto* m = guard(*handle);
            if (!m) return;
            Placement& s = m->Slot(id);
            s.onScreen = false;
            // Keeps an earned reward: opening sets Closed, the reward event raises it to Finished,
            // and closing must not lower it again.
            if (s.result != ShowResult::Finished) s.result = ShowResult::Closed;
            m->StartResolution(id);
        };
        l.onFailedToShow = [guard, handle, id](const std::string& error) {
            auto* m = guard(*handle);
            if (!m) return;
            engine::Log::Warning(std::string("ads: ") + PlacementIdName(id) + " failed to show: " + error);
            Placement& s = m->Slot(id);
            s.onScreen = false;
            s.result = ShowResult::Failed;
            m->StartResolution(id);
        };
    } else {
        l.onOpening = [guard, handle] {
            auto* m = guard(*handle);
            if (!m) return;
            m->GamePausedOn(PlacementId::LevelComplete);
            if (auto* s = StatisticsManager::instance) {
                s->AdShowCustomEvent(PlacementId::LevelComplete, m->interstitialPlacementType);
                s->AdShowEvent(PlacementId::LevelComplete, m->interstitialPlacementType);
            }
        };
        l.onClosed = [guard, handle] {
            auto* m = guard(*handle);
            if (!m) return;
            m->GamePausedOff(PlacementId::LevelComplete);
            m->DropAd(PlacementId::LevelComplete);
            // DropAd has just cleared the handle, so this creates and loads a fresh ad at once if
            // the network is reachable.
            m->CheckCreateAndLoadAdsPlacement(PlacementId::LevelComplete);
        };
        l.onFailedToLoad = [guard, handle](const std::string& error) {
            auto* m = guard(*handle);
            if (!m) return;
            engine::Log::Warning("ads: LevelComplete failed to load: " + error);
            if (auto* s = StatisticsManager::instance)
                s->AdFailEvent(PlacementId::LevelComplete, m->interstitialPlacementType);
            m->DropAd(PlacementId::LevelComplete);
        };
        l.onFailedToShow = [guard, handle](const std::string& error) {
            auto* m = guard(*handle);
            if (!m) return;
            // Dropped, so the next due exit creates a fresh one.
            engine::Log::Warning("ads: LevelComplete failed to show: " + error);
            m->GamePausedOff(PlacementId::LevelComplete);
            m->DropAd(PlacementId::LevelComplete);
        };
        l.onLeavingApplication = [guard, handle] {
            auto* m = guard(*handle);
            if (!m) return;
            if (auto* s = StatisticsManager::instance) {
                s->AdClickCustomEvent(PlacementId::LevelComplete, m->interstitialPlacementType);
                s->AdClickEvent(PlacementId::LevelComplete, m->interstitialPlacementType);
            }
        };
    }
    const auto format =
        IsRewarded(id) ? engine::IAdsClient::AdFormat::Rewarded : engine::IAdsClient::AdFormat::Interstitial;
    p.ad = Client().Create(format, unitId, std::move(l));
    *handle = p.ad;
    p.updateTime = NowMinutes();
    // Loading comes last, so a listener called during Load already finds the handle stored in both
    // the slot and the shared cell and passes the guard.
    Client().Load(p.ad);
}

bool AdNetworkManager::IsAdsReady(PlacementId id) {
    if (!IsOnline()) return false;
    const int i = static_cast<int>(id);
    // Slot indexes an array of three without a check, so a value cast from outside the enum has to
    // stop here.
    if (i < 0 || i > 2) return false;
    Placement& p = Slot(id);
    if (!p.ad) {
        CheckCreateAndLoadAdsPlacement(id);
        return false;
    }
    return Client().IsLoaded(p.ad);
}

// ---- rewarded --------------------------------------------------------------------------------

void AdNetworkManager::ShowRewardedAd(ShowCallback callback, PlacementId id, PlacementType type) {
    if (auto* s = StatisticsManager::instance) s->AdRequestEvent(id, type);
    if (!IsRewarded(id)) {
        // Every caller gets its one answer, even one that asked the wrong placement.
        if (callback) callback(ShowResult::Failed);
        return;
    }
    Placement& p = Slot(id);
    // A waiting callback or a running resolution means the previous request is not finished.
    // Accepting another would overwrite its callback or mix up the two results, so the newcomer is
    // refused with Failed.
    if (p.ad && Client().IsLoaded(p.ad) && !p.callback && !p.resolving) {
        // Stored before Show, because the opening handler reports the type through EventType.
        if (id == PlacementId::Respawn) respawnPlacementType = type;
        else addItemPlacementType = type;
        p.callback = std::move(callback);
        p.onScreen = true;
        Client().Show(p.ad);
        return;
    }
    // Taken before the callback runs, since the callback may ask IsAdsReady and so create an ad
    // itself.
    const bool hadAd = p.ad != 0;
    if (callback) callback(ShowResult::Failed);
    ChangeAdsState();
    if (!hadAd) StartRoutine(RoutineName("CoroutineReloadLater", id), CoroutineReloadLater(id));
}

void AdNetworkManager::OnRewardedOpening(PlacementId id) {
    GamePausedOn(id);
    // Every showing starts as Closed, so a player who leaves early gets no reward unless the
    // reward event arrives.
    Slot(id).result = ShowResult::Closed;
    if (auto* s = StatisticsManager::instance) {
        s->AdShowCustomEvent(id, EventType(id));
        s->AdShowEvent(id, EventType(id));
    }
    ChangeAdsState();
}

void AdNetworkManager::OnRewardedFailedToLoad(PlacementId id, const std::string& error) {
    engine::Log::Warning(std::string("ads: ") + PlacementIdName(id) + " failed to load: " + error);
    Placement& p = Slot(id);
    // Emptying the slot before the call ensures one answer: the resolution started below finds no
    // callback and only reports the failure and cleans up.
    if (auto cb = std::exchange(p.callback, nullptr)) cb(ShowResult::Failed);
    DropAd(id);
    ChangeAdsState();
    p.result = ShowResult::FailedLoad;
    StartResolution(id);
}

void AdNetworkManager::StartResolution(PlacementId id) {
    Placement& p = Slot(id);
    // A second end event for the same placement must not start another resolution while one is
    // running.
    if (p.resolving) return;
    p.resolving = true;
    showSummaryCallback = true;
    StartRoutine(RoutineName("CoroutineResolveRewarded", id), CoroutineResolveRewarded(id));
}

engine::Routine AdNetworkManager::CoroutineResolveRewarded(PlacementId id) {
    // Only the placement whose ad paused the game gives it back; a background failure of
    // another placement leaves a running ad's pause alone.
    GamePausedOff(id);
    // The ad being resolved (none after a failed load): a newer one made meanwhile, by a button
    // asking whether an ad is ready, is left to load.
    const engine::IAdsClient::AdHandle resolvedAd = Slot(id).ad;
    auto forget = [this, id, resolvedAd] {
        if (Slot(id).ad == resolvedAd) DropAd(id);
    };
    // Real seconds: the caller's answer must not wait on a clock someone else stopped.
    co_await engine::WaitRealSeconds(kResolveDelay);
    Placement& p = Slot(id);
    // Read after the wait, so a reward event arriving within 0.2 seconds after closing still turns
    // Closed into Finished.
    const ShowResult result = p.result;
    const PlacementType type = EventType(id);
    // The callback is moved out before it is called, but resolving stays true. A callback that at
    // once asks for the same placement is therefore answered Failed instead of starting a show
    // inside this resolution.
    auto cb = std::exchange(p.callback, nullptr);
    switch (result) {
        case ShowResult::Finished:
            if (cb) cb(ShowResult::Finished);
            forget();
            if (auto* s = StatisticsManager::instance) {
                s->AdRewardReceivedCustomEvent(id, type);
                s->AdRewardReceivedEvent(id, type);
            }
            StartRoutine(RoutineName("CoroutineReloadLater", id), CoroutineReloadLater(id));
            break;
        case ShowResult::Closed:
            StartRoutine("CoroutineOpenNotReceiveRewardDialog", CoroutineOpenNotReceiveRewardDialog());
            if (cb) cb(ShowResult::Closed);
            forget();
            StartRoutine(RoutineName("CoroutineReloadLater", id), CoroutineReloadLater(id));
            break;
        case ShowResult::Failed:
        case ShowResult::FailedLoad:
            if (cb) cb(ShowResult::Failed);
            if (auto* s = StatisticsManager::instance) s->AdFailEvent(id, type);
            forget();
            // A failed load schedules no reload, as retrying here would repeat the failure in a
            // quick loop for as long as it lasts. The next IsAdsReady call creates the ad instead.
            if (result == ShowResult::Failed)
                StartRoutine(RoutineName("CoroutineReloadLater", id), CoroutineReloadLater(id));
            break;
    }
    p.resolving = false;
    p.result = ShowResult::Closed;
    // Indexes 1 and 2 are Respawn and AddItem; the flag stays set while the other one is still
    // resolving.
    showSummaryCallback = placements_[1].resolving || placements_[2].resolving;
}

engine::Routine AdNetworkManager::CoroutineReloadLater(PlacementId id) {
    co_await engine::WaitRealSeconds(kReloadDelay);
    CheckCreateAndLoadAdsPlacement(id);
    ChangeAdsState();
}

// ---- interstitial ----------------------------------------------------------------------------

void AdNetworkManager::ShowInterstitialAdsPlacement(PlacementId id, PlacementType type) {
    ++interstitialRequests_;
    if (id != PlacementId::LevelComplete) return;
    const int threshold = BalanceManager::GetGameSceneInterstitialBalance();
    // With a threshold of 3, a saved count of 3 is due and a count of 2 is not. A due request with
    // prevAdsShow set is passed over once, and the flag is cleared below.
    if (UserDataManager::GetInterstitialGameCompleteCount() >= threshold && !prevAdsShow) {
        // The start phase ends here, whether or not an ad is then shown.
        UserDataManager::SetInterstitialGameCompleteShowInit();
        ShowInterstitialAd(id, type);
        return;
    }
    UserDataManager::InterstitialGameCompleteUpdateCount();
    prevAdsShow = false;
}

void AdNetworkManager::ShowInterstitialAd(PlacementId id, PlacementType type) {
    if (auto* s = StatisticsManager::instance) s->AdRequestEvent(id, type);
    if (id != PlacementId::LevelComplete) return;
    Placement& p = Slot(id);
    // A missing ad is only created and loaded here, not shown when it arrives; a later due request
    // has to show it.
    if (!p.ad) {
        CreatePlacement(id);
        return;
    }
    if (!Client().IsLoaded(p.ad)) return;
    interstitialPlacementType = type;
    p.onScreen = true;
    Client().Show(p.ad);
    // Cleared only after Show, so a due request that found no loaded ad does not use up the count
    // here.
    UserDataManager::InterstitialGameCompleteClearCount();
}

// ---- pause around an ad ----------------------------------------------------------------------

void AdNetworkManager::GamePausedOn() { GamePausedOn(PlacementId::LevelComplete); }
void AdNetworkManager::GamePausedOff() {
    if (pausedByAds_) GamePausedOff(pausedFor_);
}

void AdNetworkManager::GamePausedOn(PlacementId id) {
    if (pausedByAds_) return; // one ad on screen at a time; the first pause keeps what it took
    pausedByAds_ = true;
    pausedFor_ = id;
    // A second pause would store the 0 set on the next line, and the game would stay frozen after
    // the ad; the early return above prevents that.
    keptTimeScale_ = engine::GameClock::timeScale;
    engine::GameClock::timeScale = 0.f;
    AudioManager::SoundOff();
    // With the music already off the kept volume is the player's, and pausing again would
    // overwrite it with silence.
    musicPausedByAds_ = SaveJson::Bool(SaveJson::Get(SaveJson::Get(UserDataManager::UserData, "options"), "musicOn"));
    if (musicPausedByAds_) AudioManager::MusicPaused();
}

void AdNetworkManager::GamePausedOff(PlacementId id) {
    // Only the placement that paused may resume. If AddItem fails to load while a Respawn ad is on
    // screen, pausedFor_ is Respawn and the game stays paused.
    if (!pausedByAds_ || pausedFor_ != id) return;
    pausedByAds_ = false;
    engine::GameClock::timeScale = keptTimeScale_;
    // The player's options decide, not what the ad found.
    UserDataManager::UpdateSoundState();
    // Music is resumed only if the ad paused it, so music the player had switched off is not
    // started.
    if (musicPausedByAds_) AudioManager::MusicUnPaused();
    musicPausedByAds_ = false;
}

// ---- toasts ----------------------------------------------------------------------------------

void AdNetworkManager::OpenInternetConnectionLostDialog() {
    StartRoutine("CoroutineOpenInternetConnectionLostDialog", CoroutineOpenInternetConnectionLostDialog());
}

engine::Routine AdNetworkManager::CoroutineOpenInternetConnectionLostDialog() {
    // The texts are looked up after this wait, so they follow the language in force when the toast
    // appears.
    co_await engine::WaitPhysicsStep{};
    engine::Toast::Show(LocalizationManager::GetLocalizedValue(kInternetLbl) + "\n" +
                            LocalizationManager::GetLocalizedValue(kInternetConnectionLostLbl),
                        true);
}

engine::Routine AdNetworkManager::CoroutineOpenNotReceiveRewardDialog() {
    // Started before the caller receives its Closed answer, but the wait puts the toast itself on
    // a later physics step.
    co_await engine::WaitPhysicsStep{};
    engine::Toast::Show(LocalizationManager::GetLocalizedValue(kSkipAdsTitleLbl) + "\n" +
                            LocalizationManager::GetLocalizedValue(kSkipAdsMessageLbl),
                        true);
}
