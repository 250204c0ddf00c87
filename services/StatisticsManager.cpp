/*
 * Receives game events and forwards them to the analytics channels: A through
 * ProgressAnalyticsManager, B, C and D through the small accessors below. A gated event first
 * passes PassGate, which counts it, then Record, which keeps it in memory and appends it to the
 * events file, and after that goes to its channels; ungated events skip the count. Startup has two
 * halves: OnCreate starts channels A and C, while Start checks the dependencies of channel B, and
 * success there leads to the remote configuration fetch. The event count and the ad network name
 * are read from the object Gateway() returns.
 */
#include "services/StatisticsManager.hpp"

#include "core/save/TutorialStages.hpp"
#include "core/startup/ManagerRule.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/platform/AppendedFile.hpp"
#include "engine/platform/Clients.hpp"
#include "engine/platform/EventFile.hpp"
#include "services/ProgressAnalyticsManager.hpp"
#include "services/RemoteConfigManager.hpp"
#include "core/save/SaveKeys.hpp"

#include <cmath>
#include <cstdio>

namespace {

using GA = engine::IProgressAnalyticsClient;
using AppA = engine::IAppAnalyticsClient;
using EngineA = engine::IEngineAnalyticsClient;

// Event ids and names the gateway sends; the channels' own standard names live in their clients.
namespace Names {
// The stage follows without a separator: a number padded to three digits, as in
// "Tutorial:Stage005", or the stage id and level name of a dynamic stage.
constexpr const char* kTutorialStagePrefix = "Tutorial:Stage";
constexpr const char* kShowAdsPrefix = "ShowAds:";
constexpr const char* kRewardAdsPrefix = "RewardRecieveAds:";
constexpr const char* kClickAdsPrefix = "ClickAds:";
constexpr const char* kFirstPlayBtnClick = "FirstPlayBtnClick";
constexpr const char* kCompletePrefix = "Complete_";
// LevelCompleteEvent compares its completeType with this; any other value is reported as a failed
// level.
inline const std::string& kWinResult = ResultNames::kHomePlanet;
// Acquisitions of this item type are left out of the channel-C spending event.
constexpr const char* kInitItemType = "Init";
// RewriteResource matches this text exactly, so it has to stay equal to the currency the callers
// pass.
constexpr const char* kAlienCurrency = "AlianItem";
constexpr const char* kFullTankItem = "EnergyFullTank";
constexpr const char* kRespawnPackCurrency = "RespawnPack";
constexpr const char* kRewardedVideoPlacement = "rewardedVideo";
// Channel C.
constexpr const char* kSpentCredits = "fb_mobile_spent_credits";
constexpr const char* kTutorialCompletion = "fb_mobile_tutorial_completion";
constexpr const char* kLevelAchieved = "fb_mobile_level_achieved";
constexpr const char* kContentId = "fb_content_id";
constexpr const char* kSuccess = "fb_success";
constexpr const char* kLevel = "fb_level";
} // namespace Names

// Pads with zeros to at least three characters: 5 gives "005", 12 gives "012", and 1234 stays
// "1234".
std::string ThreeDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", n);
    return buf;
}

// Halves round away from zero. It also removes the binary residue left by adding tenths, so that 5
// + 2 / 10.0 is sent as the double nearest to 5.2.
double RoundOneDecimal(double v) { return std::round(v * 10.0) / 10.0; }

// Numbers in log lines read like the culture's defaults: 5, 3.5, -50.
std::string Num(double v) {
    // The finite and size tests come before the cast, since converting a double that does not fit
    // long long is undefined. Whole values below 1e15 print without a decimal point: 5.0 gives
    // "5".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[32];
    // Seven significant digits hide the noise of a float widened to double: 0.1f prints as "0.1",
    // not 0.100000001.
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

// Fills "{0}", "{1}" ... in order; an index without an argument stays as written.
std::string Fill(const std::string& format, const std::vector<std::string>& args) {
    // One pass from left to right: inserted text is not scanned again, so an argument that itself
    // contains "{1}" comes out unchanged.
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            std::size_t close = format.find('}', i);
            // The second test turns away an empty "{}", which would otherwise pass the digit test
            // below and hand stoul an empty string.
            if (close != std::string::npos && close > i + 1) {
                const std::string digits = format.substr(i + 1, close - i - 1);
                // Digits alone go on to stoul, so text such as "{name}" stays in the output
                // instead of throwing.
                if (digits.find_first_not_of("0123456789") == std::string::npos) {
                    const std::size_t n = std::stoul(digits);
                    if (n < args.size()) {
                        out += args[n];
                        // Jumps to the closing brace; the loop's increment then steps past it.
                        i = close;
                        continue;
                    }
                }
            }
        }
        // Also reached by a brace that was not a usable index: the "{" is copied here and the rest
        // follows one character at a time, so with two arguments "{9}" stays "{9}".
        out += format[i];
    }
    return out;
}

// The clients are looked up again at each use, so this code keeps no reference to one between
// calls.
AppA& ChannelB() { return engine::Clients::AppAnalytics(); }
engine::IAppEventsClient& ChannelC() { return engine::Clients::AppEvents(); }
EngineA& ChannelD() { return engine::Clients::EngineAnalytics(); }

// Every channel-C send first asks whether the client has started: one that has not gets nothing.
void SendC(const std::string& name, std::optional<float> valueToSum = std::nullopt,
           const engine::Json& params = engine::Json::object()) {
    auto& c = ChannelC();
    // The event is dropped, not queued for later. The callers have recorded it by then, so the
    // events file can hold events that channel C did not get.
    if (!c.IsInitialized()) return;
    c.LogAppEvent(name, valueToSum, params);
}

// Decides two things for ad events: the ad type in SendAdEvent, where any other placement counts
// as an interstitial, and whether AdRewardReceivedEvent sends at all.
bool IsRewardedPlacement(AdNetworkManager::PlacementId id) {
    return id == AdNetworkManager::PlacementId::Respawn || id == AdNetworkManager::PlacementId::AddItem;
}

std::string TypeName(AdNetworkManager::PlacementType type) { return AdNetworkManager::PlacementTypeName(type); }

// Stores names instead of enum numbers, so recorded lines keep their meaning if the enums are
// reordered.
engine::Json AdParams(AdNetworkManager::PlacementId id, AdNetworkManager::PlacementType type) {
    return {{"placementId", AdNetworkManager::PlacementIdName(id)}, {"placementType", TypeName(type)}};
}

} // namespace

// ---- lifecycle ----------------------------------------------------------------------------------

void StatisticsManager::OnCreate() {
    // An object whose registration is refused starts no channel. The later checks of instance
    // against this keep such an object passive in Start and OnAppPause too.
    if (!RegisterManagerInstance(this, instance)) return;
    // The keys are read here once, so UserDataManager::gameData has to be filled before this
    // object is created.
    ProgressAnalyticsManager::Initialize(UserDataManager::gameData.progressAnalyticsGameKey,
                                         UserDataManager::gameData.progressAnalyticsSecretKey);
    InitializeSocialAnalyticsManager();
    // Our engine sends no resume notice at creation; channel C is first started by that notice.
    OnAppPause(false);
}

void StatisticsManager::Start() {
    // Keeps an object that is not the registered one from running the channel-B check a second
    // time.
    if (instance != this) return;
    InitializeAppAnalyticsManager();
}

void StatisticsManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

// A resume finds channel C in one of three states: running, and it is activated; starting, and
// nothing is done; not started, and it is started here. Pause notices are ignored, as is any
// notice to an object that is not the registered instance.
void StatisticsManager::OnAppPause(bool paused) {
    if (paused || instance != this) return;
    auto& c = ChannelC();
    if (c.IsInitialized()) {
        c.ActivateApp();
        return;
    }
    // A resume while the start is still under way must not start the client twice.
    if (socialInitPending_) return;
    // Set before Init is called: should the callback run inside that call, it clears the flag
    // last. Set afterwards, the flag would stay true and block later attempts to start.
    socialInitPending_ = true;
    // The callback may run after this object is gone, so it holds a Ref and tests it instead of
    // capturing this.
    engine::Ref<StatisticsManager> self(this);
    c.Init([self] {
        if (auto* s = self.get()) s->socialInitPending_ = false;
        // Needs nothing from the manager, so it runs even when the Ref comes back empty. The
        // client is fetched again rather than captured.
        ChannelC().ActivateApp();
    });
}

// Activates a client that is already running and does nothing otherwise; the first start is left
// to OnAppPause.
void StatisticsManager::InitializeSocialAnalyticsManager() {
    auto& c = ChannelC();
    if (c.IsInitialized()) c.ActivateApp();
}

void StatisticsManager::InitializeAppAnalyticsManager() {
    // As with channel C, the answer may come after this object is gone; it is then dropped.
    engine::Ref<StatisticsManager> self(this);
    ChannelB().CheckAndFixDependencies([self](DependencyStatus status) {
        if (auto* s = self.get()) s->CalledAfterAppAnalyticsInit(status);
    });
}

// Second half of the channel-B startup. Any status but Available ends it here: no screen is set,
// collection is not switched on by this code, and the remote configuration fetch below is not
// scheduled.
void StatisticsManager::CalledAfterAppAnalyticsInit(DependencyStatus status) {
    if (status != DependencyStatus::Available) {
        engine::Log::Error(std::string("Could not resolve all app analytics dependencies: ") + AppA::Name(status));
        return;
    }
    ChannelB().SetCurrentScreen(ScreenNames::kMainScreenTag, ScreenNames::kMainScreenTag + "Class");
    ChannelB().SetAnalyticsCollectionEnabled(true);
    Utils::PrintRelease("CalledAfterAppAnalyticsInit: app analytics ready");
    // The fetch hangs on the success of channel B, so this is the place to look when remote values
    // do not arrive.
    StartRoutine("CoroutineStartFetchRemoteConfig", CoroutineStartFetchRemoteConfig());
}

// The remote configuration manager is looked up after the half-second wait, not before it, because
// it may be created or destroyed in between.
engine::Routine StatisticsManager::CoroutineStartFetchRemoteConfig() {
    co_await engine::WaitSeconds(0.5f);
    if (RemoteConfigManager::instance) RemoteConfigManager::instance->FetchDataAsync();
    else engine::Log::Warning("statistics: no remote configuration manager to fetch with");
}

// ---- bookkeeping ----------------------------------------------------------------------------------

std::string StatisticsManager::EventsFilePath() { return engine::Paths::AppDataFile(kEventsFileName); }

// Reads the switch and the counter of the Gateway() object, whichever object the event was called
// on. The count rises before callers test their own conditions, so a zero amount or an ad event
// that is not sent still uses up a number. With the tracker switched off nothing is counted.
bool StatisticsManager::PassGate() {
    StatisticsManager& g = Gateway();
    if (!g.enableEventTracker) return false;
    ++g.eventCount;
    return true;
}

// Keeps the event in memory, dropping the oldest beyond kMaxRecorded, and appends it to the events
// file as one line of JSON. It does not look at the tracker switch, so ungated events are recorded
// with the tracker off. Invalid UTF-8 in a name or parameter is replaced when the line is written,
// where the default handler would throw.
void StatisticsManager::Record(const std::string& name, engine::Json params) {
    // Static, so one writer, made at the first event, serves all later calls.
    static engine::AppendedFile eventsFile("statistics", engine::EventFile::kMaxBytes);
    // Has to be built before the next statement, which moves params away; in the other order the
    // file would get emptied parameters.
    engine::Json line = {{"event", name}, {"params", params}};
    recorded.push_back({name, std::move(params)});
    while (recorded.size() > kMaxRecorded) recorded.pop_front();
    // One line per event, appended, so a crash loses at most the line being written.
    eventsFile.Append(EventsFilePath(), line.dump(-1, ' ', false, engine::Json::error_handler_t::replace));
}

namespace {

// One line per channel-D call: the format with the result's name appended, then filled with
// the event count and the arguments.
void LogD(int eventCount, const char* format, EngineA::AnalyticsResult result, std::vector<std::string> args) {
    // Puts the count in front, so "{0}" in a format is the event count and the caller's arguments
    // start at "{1}". The vector is taken by value, so the caller's list stays as it was.
    args.insert(args.begin(), std::to_string(eventCount));
    engine::Log::Info(Fill(std::string(format) + EngineA::Name(result), args));
}

// The currency and item id channel A sees: an alien charge is counted per alien and level.
std::pair<std::string, std::string> RewriteResource(const std::string& currency, const std::string& itemId) {
    // The item id takes the place of the currency and the current level name that of the id. For
    // item "X" on level "L", channel A sees currency "X" and id "L"; other currencies pass through
    // unchanged.
    if (currency == Names::kAlienCurrency) return {itemId, Utils::GetLevelNameForStatistics().levelName};
    return {currency, itemId};
}

} // namespace

// ---- gated operations -----------------------------------------------------------------------------

void StatisticsManager::ItemAcquiredEvent(const std::string& resourceCurrency, float amount,
                                          const std::string& itemType, const std::string& itemId, int cost) {
    // The gate is asked first, so a zero amount is counted but neither recorded nor sent.
    if (!PassGate() || amount == 0) return;
    Record("ItemAcquiredEvent", {{"resourceCurrency", resourceCurrency},
                                 {"amount", amount},
                                 {"itemType", itemType},
                                 {"itemId", itemId},
                                 {"cost", cost}});
    // The record above keeps the names as the caller gave them; from here on the channels see the
    // rewritten pair.
    const auto [currency, id] = RewriteResource(resourceCurrency, itemId);
    ProgressAnalyticsManager::NewResourceEvent(GA::ResourceFlow::Source, currency, amount, itemType, id);
    // Channel C hears of an acquisition only as spending, so starting grants stop here.
    if (!Conversion() || itemType == Names::kInitItemType) return;
    // The value sent to channel C is the cost, not the amount acquired. Both tests use the
    // rewritten pair, and the item must be the full tank or the currency the respawn pack.
    if (id == Names::kFullTankItem || currency == Names::kRespawnPackCurrency)
        SendC(Names::kSpentCredits, static_cast<float>(cost), {{Names::kContentId, id}});
    // Channel B has no resource event.
}

void StatisticsManager::ItemSpentEvent(const std::string& resourceCurrency, float amount, const std::string& itemType,
                                       const std::string& itemId) {
    // Same order as for acquired items: counted first, then dropped if the amount is zero.
    if (!PassGate() || amount == 0) return;
    Record("ItemSpentEvent",
           {{"resourceCurrency", resourceCurrency}, {"amount", amount}, {"itemType", itemType}, {"itemId", itemId}});
    const auto [currency, id] = RewriteResource(resourceCurrency, itemId);
    // The direction is carried by Sink, not by a sign: the amount goes out as the caller gave it.
    ProgressAnalyticsManager::NewResourceEvent(GA::ResourceFlow::Sink, currency, amount, itemType, id);
}

// Channel A gets the level name alone; the other arguments are kept in the record. The channel-D
// counterpart is EngineAnalytics_SendLevelStartEvent, which has to be called separately.
void StatisticsManager::LevelStartEvent(const std::string& selName, const std::string& levelName, int levelIndex,
                                        const std::string& alienSpent) {
    if (!PassGate()) return;
    Record("LevelStartEvent", {{"selName", selName},
                               {"levelName", levelName},
                               {"levelIndex", levelIndex},
                               {SaveKeys::kAlienSpent, alienSpent}});
    ProgressAnalyticsManager::NewProgressionEvent(GA::ProgressionStatus::Start, levelName);
}

// Handles both outcomes of a level. Channels D and A hear of every attempt that passes the gate,
// while channels B and C hear only of a first win, and only if Conversion() allows it.
void StatisticsManager::LevelCompleteEvent(const std::string& selName, const std::string& levelName, int levelIndex,
                                           int starCollect, int totalStarsCount, int coinsCollect,
                                           int totalCoinsCollect, int respawnCount, const std::string& alienSpent,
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
                                  {SaveKeys::kAlienSpent, alienSpent},
                                  {"completeType", completeType},
                                  {"isFirstComplete", isFirstComplete}});
    // Parameters for channel D. The level name is passed beside them as its own argument, and
    // isFirstComplete is left out because it merely selects the milestones further down.
    const engine::Json params = {{"level_index", levelIndex},
                                 {"starCollect", starCollect},
                                 {"totalStarsCount", totalStarsCount},
                                 {"coinsCollect", coinsCollect},
                                 {"totalCoinsCollect", totalCoinsCollect},
                                 {"respawnCount", respawnCount},
                                 {SaveKeys::kAlienSpent, alienSpent},
                                 {"completeType", completeType}};
    // The order matches "{1}" to "{8}" in both the fail and the complete format, so a change here
    // has to be made in both. LogD adds "{0}".
    const std::vector<std::string> logArgs = {levelName,
                                              std::to_string(starCollect),
                                              std::to_string(totalStarsCount),
                                              std::to_string(coinsCollect),
                                              std::to_string(totalCoinsCollect),
                                              std::to_string(respawnCount),
                                              alienSpent,
                                              completeType};
    const bool win = completeType == Names::kWinResult;
    // A failed level ends here, before the milestones, whatever isFirstComplete says.
    if (!win) {
        const auto r = ChannelD().LevelFail(levelName, params);
        LogD(Gateway().eventCount,
             "Analytics {0}: LevelFailEvent(levelName:{1}, starCollect:{2}, totalStarsCount:{3}, coinsCollect:{4}, "
             "totalCoinsCollect:{5}, respawnCount:{6}, alianSpent:{7}, completeType:{8}) result: ",
             r, logArgs);
        ProgressAnalyticsManager::NewProgressionEvent(GA::ProgressionStatus::Fail, levelName, coinsCollect);
        return;
    }
    const auto r = ChannelD().LevelComplete(levelName, params);
    LogD(Gateway().eventCount,
         "Analytics {0}: LevelCompleteEvent(levelName:{1}, starCollect:{2}, totalStarsCount:{3}, coinsCollect:{4}, "
         "totalCoinsCollect:{5}, respawnCount:{6}, alianSpent:{7}, completeType:{8}) result: ",
         r, logArgs);
    ProgressAnalyticsManager::NewProgressionEvent(GA::ProgressionStatus::Complete, levelName, coinsCollect);
    // Repeated wins stop here, so replaying a level does not send its milestones again.
    if (!isFirstComplete || !Conversion()) return;
    if (levelIndex < 100) SendC(Names::kLevelAchieved, 1.f, {{Names::kLevel, levelName}});
    // Three independent milestones on channel B.
    const engine::Json levelParams = {{AppA::kParamLevelName, levelName}, {AppA::kParamLevel, levelIndex}};
    // Index 5 sends all three events, 10 sends level-up and level-end, 12 sends level-end alone,
    // and 100 sends level-up alone. Index 0 also sends all three, since 0 % 5 is 0.
    if (levelIndex % 5 == 0) ChannelB().LogEvent(AppA::kEventLevelUp, levelParams);
    if (levelIndex < 100) ChannelB().LogEvent(AppA::kEventLevelEnd, levelParams);
    if (levelIndex <= 9) ChannelB().LogEvent(Names::kCompletePrefix + levelName);
}

// The name in the record and in the log line is spelled differently from the method, so search the
// events file for the recorded spelling.
void StatisticsManager::FirstInteractionEvent(const std::string& stageInd) {
    if (!PassGate()) return;
    Record("FirstInterectionEvent", {{"stageInd", stageInd}});
    const auto r = ChannelD().FirstInteraction(stageInd);
    LogD(Gateway().eventCount, "Analytics {0}: FirstInterectionEvent(StageId:{1}) result: ", r, {stageInd});
    // The stage number is fixed at 1, giving "Tutorial:Stage001"; stageInd goes to channel D, the
    // record and the log line only.
    ProgressAnalyticsManager::NewDesignEvent(Names::kTutorialStagePrefix + ThreeDigits(1), 0.0);
}

void StatisticsManager::FirstPlayBtnClickEvent() {
    if (!PassGate()) return;
    Record("FirstPlayBtnClickEvent", engine::Json::object());
    const auto r = ChannelD().TutorialStart(Names::kFirstPlayBtnClick);
    LogD(Gateway().eventCount, "Analytics {0}: TutorialStartEvent(StageId:{1}) result: ", r,
         {Names::kFirstPlayBtnClick});
    // Sent as "Tutorial:Stage005". TutorialStageCompleteEvent builds ids the same way, so a stage
    // index of 1 or 5 there shares its id with this event or the first interaction.
    ProgressAnalyticsManager::NewDesignEvent(Names::kTutorialStagePrefix + ThreeDigits(5), 0.0);
    // Channel A and D sends above do not depend on Conversion(); the two below do, and they carry
    // no parameters.
    if (!Conversion()) return;
    SendC(Names::kFirstPlayBtnClick);
    ChannelB().LogEvent(Names::kFirstPlayBtnClick);
}

void StatisticsManager::TutorialStageCompleteEvent(int stageInd, const std::string& stageId, float timeSpent) {
    if (!PassGate()) return;
    Record("TutorialStageCompleteEvent", {{"stageInd", stageInd}, {"stageId", stageId}, {"timeSpent", timeSpent}});
    const auto r = ChannelD().TutorialStep(stageInd, stageId, {{"timeSpentOnStage", timeSpent}});
    LogD(Gateway().eventCount, "Analytics {0}: TutorialStageStartEvent( StageId:{1}, timeSpentOnStage:{2}) result: ", r,
         {std::to_string(stageInd), Num(timeSpent)});
    // The time spent becomes the value of the event: stage 12 with 3.5 gives "Tutorial:Stage012"
    // with value 3.5.
    ProgressAnalyticsManager::NewDesignEvent(Names::kTutorialStagePrefix + ThreeDigits(stageInd), timeSpent);
    // One particular stage stands for completing the tutorial; the other stages end here. The
    // choice goes by stage id, so renumbering the stages does not move it.
    if (!Conversion() || stageId != TutorialStages::kGoToLevelWithRedAlien) return;
    SendC(Names::kTutorialCompletion, std::nullopt, {{Names::kContentId, stageId}, {Names::kSuccess, "1"}});
    ChannelB().LogEvent(AppA::kEventTutorialComplete);
}

// Goes to channel D alone, with the store type fixed to Premium. The level index is text and is
// passed on as text.
void StatisticsManager::StoreOpenedEvent(const std::string& levelIndex) {
    if (!PassGate()) return;
    Record("StoreOpenedEvent", {{"levelIndex", levelIndex}});
    const auto r = ChannelD().StoreOpened(EngineA::StoreType::Premium, {{"levelIndex", levelIndex}});
    LogD(Gateway().eventCount, "Analytics {0}: StoreOpenedEvent(LevelIndex:{1}) result: ", r, {levelIndex});
}

// Goes to channel D alone; the other channels get nothing from this call.
void StatisticsManager::StartGameEvent(const std::string& gameVersion) {
    if (!PassGate()) return;
    Record("StartGameEvent", {{"gameVersion", gameVersion}});
    const auto r = ChannelD().GameStart({{"gameVersion", gameVersion}});
    LogD(Gateway().eventCount, "Analytics {0}: StartGameEvent(GameVersion:{1}) result: ", r, {gameVersion});
}

// The three custom ad events go to channel A as design events named by prefix and placement type,
// while the plain ad events further down use its ad event call. Each passes the gate on its own,
// so reporting one ad through both families counts twice.
void StatisticsManager::AdShowCustomEvent(PlacementId placementId, PlacementType placementType) {
    SendAdDesignEvent("AdShowCustomEvent", Names::kShowAdsPrefix, placementId, placementType);
}

// The recorded name and the prefix have their own spelling, different from the method's; what goes
// out is the text given here.
void StatisticsManager::AdRewardReceivedCustomEvent(PlacementId placementId, PlacementType placementType) {
    SendAdDesignEvent("AdRewardRecievedCustomEvent", Names::kRewardAdsPrefix, placementId, placementType);
}

void StatisticsManager::AdClickCustomEvent(PlacementId placementId, PlacementType placementType) {
    // Only the interstitial can be clicked through; other placements are counted only.
    SendAdDesignEvent("AdClickCustomEvent", Names::kClickAdsPrefix, placementId, placementType,
                      placementId == PlacementId::LevelComplete);
}

void StatisticsManager::SendAdDesignEvent(const char* name, const char* prefix, PlacementId placementId,
                                          PlacementType placementType, bool sent) {
    // With sent false the call ends after the gate: the event count has risen, but nothing is
    // recorded or sent.
    if (!PassGate() || !sent) return;
    Record(name, AdParams(placementId, placementType));
    // The id carries the placement type only; the placement id is found in the record.
    ProgressAnalyticsManager::NewDesignEvent(prefix + TypeName(placementType));
}

// Common path of the plain ad events. The sent flag works as in SendAdDesignEvent: when false, the
// event is counted and goes no further.
void StatisticsManager::SendAdEvent(const char* name, GA::AdAction action, PlacementId placementId,
                                    PlacementType placementType, bool sent) {
    if (!PassGate() || !sent) return;
    Record(name, AdParams(placementId, placementType));
    // The ad type follows from the placement id, whereas the placement name sent below is that of
    // the placement type, so the two arguments have to agree.
    const GA::AdType type = IsRewardedPlacement(placementId) ? GA::AdType::RewardedVideo : GA::AdType::Interstitial;
    ProgressAnalyticsManager::NewAdEvent(action, type, Gateway().adNetworkName, TypeName(placementType));
}

void StatisticsManager::AdRequestEvent(PlacementId placementId, PlacementType placementType) {
    SendAdEvent("AdRequestEvent", GA::AdAction::Request, placementId, placementType);
}

void StatisticsManager::AdShowEvent(PlacementId placementId, PlacementType placementType) {
    SendAdEvent("AdShowEvent", GA::AdAction::Show, placementId, placementType);
}

// Every failure passed in here is reported as a failed show; the cause is not part of the event.
void StatisticsManager::AdFailEvent(PlacementId placementId, PlacementType placementType) {
    SendAdEvent("AdFailEvent", GA::AdAction::FailedShow, placementId, placementType);
}

void StatisticsManager::AdClickEvent(PlacementId placementId, PlacementType placementType) {
    SendAdEvent("AdClickEvent", GA::AdAction::Clicked, placementId, placementType);
}

void StatisticsManager::AdRewardReceivedEvent(PlacementId placementId, PlacementType placementType) {
    // Only a rewarded ad has a reward; the interstitial is counted only.
    SendAdEvent("AdRewardReceivedEvent", GA::AdAction::RewardReceived, placementId, placementType,
                IsRewardedPlacement(placementId));
}

// ---- not gated --------------------------------------------------------------------------------------

void StatisticsManager::ChestOpenEvent(const std::string& chestId) {
    // Asked in place of the gate: the event is not counted, and if Conversion() refuses, it is not
    // recorded either.
    if (!Conversion()) return;
    Record("ChestOpenEvent", {{"chestId", chestId}});
    ChannelB().LogEvent(AppA::kEventUnlockAchievement, {{AppA::kParamAchievementId, chestId}});
}

// Reports the coins gathered in freeCharacterCoins as a single acquisition with no cost.
void StatisticsManager::LogCharacterFreeCoins() {
    if (freeCharacterCoins != 0)
        ItemAcquiredEvent("Coins", static_cast<float>(freeCharacterCoins), "Free", "character", 0);
    // Runs whether or not the acquisition got through the gate, so coins gathered while the
    // tracker is off are not reported later.
    ClearCharacterFreeCoins();
}

// Subject to neither the gate nor Conversion(): each call is recorded and passed to channel B.
void StatisticsManager::AppAnalytics_SetCurrentScreen(const std::string& screenName, const std::string& screenClass) {
    Record("AppAnalytics_SetCurrentScreen", {{"screenName", screenName}, {"screenClass", screenClass}});
    ChannelB().SetCurrentScreen(screenName, screenClass);
}

// ---- design events ------------------------------------------------------------------------------------

void StatisticsManager::SendDesign(const char* method, const std::string& eventId, std::optional<double> value) {
    engine::Json params = {{"eventId", eventId}};
    // A missing value leaves the key out of the record, which keeps "no value" distinct from a
    // value of 0.
    if (value) params["value"] = *value;
    Record(method, std::move(params));
    ProgressAnalyticsManager::NewDesignEvent(eventId, value);
}

// Packs two numbers into one value: the activity count before the point and the reward index as
// tenths. Index 2 with count 5 gives 5.2. Indexes from 0 to 9 keep the two parts apart.
double StatisticsManager::GetDailyRewardValue() {
    return RoundOneDecimal(UserDataManager::GetActiveGuaranteedRewardIndex() / 10.0 +
                           UserDataManager::GetDailyRewardActivityCount());
}

double StatisticsManager::GetDailyQuestValue() {
    // A local copy: replacing -1 by 3 affects the value sent, not the saved index. With an
    // activity count of 4 the result is then 4.3.
    int gift = UserDataManager::GetDailyQuestLastActiveGiftIndex();
    if (gift == -1) gift = 3; // every gift taken
    return RoundOneDecimal(gift / 10.0 + UserDataManager::GetDailyQuestActivityCount());
}

// This and the following methods each send one fixed id, with the dialog in the middle and the
// action at the end. They do not check whether the dialog is really open, so the caller decides
// when an event is due.
void StatisticsManager::ProgressAnalytics_SendOpenBuyAlienDialogEvent() {
    SendDesign(__func__, "Conversion:BuyAlienDialog:Open");
}
void StatisticsManager::ProgressAnalytics_SendCloseBuyAlienDialogEvent() {
    SendDesign(__func__, "Conversion:BuyAlienDialog:Close");
}
void StatisticsManager::ProgressAnalytics_SendAdsClickAlienBuyDialogEvent() {
    SendDesign(__func__, "Conversion:BuyAlienDialog:AdClick");
}
void StatisticsManager::ProgressAnalytics_SendBuyClickAlienBuyDialogEvent() {
    SendDesign(__func__, "Conversion:BuyAlienDialog:BuyClick");
}
void StatisticsManager::ProgressAnalytics_SendOpenBuyEnergyDialogEvent() {
    SendDesign(__func__, "Conversion:BuyEnergyDialog:Open");
}
// Opening by itself and opening by the player have separate ids; the caller has to pick the right
// method, as nothing here tells the cases apart.
void StatisticsManager::ProgressAnalytics_SendAutoOpenBuyEnergyDialogEvent() {
    SendDesign(__func__, "Conversion:BuyEnergyDialog:AutoOpen");
}
// The action is CloseClick here but Close for the alien and bank dialogs, so a search for closings
// has to cover both.
void StatisticsManager::ProgressAnalytics_SendCloseBuyEnergyDialogEvent() {
    SendDesign(__func__, "Conversion:BuyEnergyDialog:CloseClick");
}
void StatisticsManager::ProgressAnalytics_SendAdsClickBuyEnergyDialogEvent() {
    SendDesign(__func__, "Conversion:BuyEnergyDialog:AdClick");
}
void StatisticsManager::ProgressAnalytics_SendBuyClickBuyEnergyDialogEvent() {
    SendDesign(__func__, "Conversion:BuyEnergyDialog:BuyClick");
}
void StatisticsManager::ProgressAnalytics_SendOpenRateUsDialogEvent() {
    SendDesign(__func__, "Conversion:RateUsDialog:Open");
}
void StatisticsManager::ProgressAnalytics_SendCloseClickRateUsDialogEvent() {
    SendDesign(__func__, "Conversion:RateUsDialog:CloseClick");
}
void StatisticsManager::ProgressAnalytics_SendLikeClickRateUsDialogEvent() {
    SendDesign(__func__, "Conversion:RateUsDialog:LikeClick");
}
void StatisticsManager::ProgressAnalytics_SendDislikeClickRateUsDialogEvent() {
    SendDesign(__func__, "Conversion:RateUsDialog:DislikeClick");
}
// The value is worked out at the moment of the call. If the reward index or the activity count
// changes while the dialog is open, the open and close events carry different values.
void StatisticsManager::ProgressAnalytics_SendOpenDailyRewardDialogEvent() {
    SendDesign(__func__, "Conversion:DailyRewardDialog:Open", GetDailyRewardValue());
}
void StatisticsManager::ProgressAnalytics_SendCloseDailyRewardDialogEvent() {
    SendDesign(__func__, "Conversion:DailyRewardDialog:CloseClick", GetDailyRewardValue());
}
// Whether the value names the reward just collected or the next one depends on whether the caller
// reports before or after updating the saved index.
void StatisticsManager::ProgressAnalytics_SendCollectDailyRewardEvent() {
    SendDesign(__func__, "Conversion:DailyRewardDialog:CollectReward", GetDailyRewardValue());
}
void StatisticsManager::ProgressAnalytics_SendOpenDailyQuestDialogEvent() {
    SendDesign(__func__, "Conversion:DailyQuestDialog:Open", GetDailyQuestValue());
}
void StatisticsManager::ProgressAnalytics_SendCloseDailyQuestDialogEvent() {
    SendDesign(__func__, "Conversion:DailyQuestDialog:CloseClick", GetDailyQuestValue());
}
// Uses the task index as the tenths instead of the gift index: activity count 4 and task 2 give
// 4.2. The replacement of -1 done in GetDailyQuestValue does not apply here.
void StatisticsManager::ProgressAnalytics_SendCollectDailyQuestCompleteGoalEvent(int taskInd) {
    SendDesign(__func__, "Conversion:DailyQuestDialog:Done",
               RoundOneDecimal(UserDataManager::GetDailyQuestActivityCount() + taskInd / 10.0));
}
void StatisticsManager::ProgressAnalytics_SendCollectDailyQuestCollectGiftEvent() {
    SendDesign(__func__, "Conversion:DailyQuestDialog:CollectReard", GetDailyQuestValue());
}
void StatisticsManager::ProgressAnalytics_SendFirstOpenRespawnDialogEvent() {
    SendDesign(__func__, "Conversion:RespawnDialog:FirstOpen");
}
void StatisticsManager::ProgressAnalytics_SendSecondOpenRespawnDialogEvent() {
    SendDesign(__func__, "Conversion:RespawnDialog:SecondOpen");
}
// Unlike the first and second opening, this one sends a value, the count given by the caller.
void StatisticsManager::ProgressAnalytics_SendThirdOpenRespawnDialogEvent(int count) {
    SendDesign(__func__, "Conversion:RespawnDialog:ThirdOpen", count);
}
void StatisticsManager::ProgressAnalytics_SendOpenBankDialogEvent() {
    SendDesign(__func__, "Conversion:BankDialog:Open");
}
void StatisticsManager::ProgressAnalytics_SendAutoOpenBankDialogEvent() {
    SendDesign(__func__, "Conversion:BankDialog:AutoOpen");
}
void StatisticsManager::ProgressAnalytics_SendCloseBankDialogEvent() {
    SendDesign(__func__, "Conversion:BankDialog:Close");
}
void StatisticsManager::ProgressAnalytics_SendAdsClickBankDialogEvent() {
    SendDesign(__func__, "Conversion:BankDialog:AdClick");
}
// The stage id is not padded, unlike the numbered stages: id "7" on level "L2" gives
// "Tutorial:Stage7:L2".
void StatisticsManager::ProgressAnalytics_SendDynamicTutorialStageCompleteEvent(const std::string& stageId,
                                                                                const std::string& levelName) {
    SendDesign(__func__, Names::kTutorialStagePrefix + stageId + ":" + levelName);
}

// ---- channel sends the game does not call -------------------------------------------------------

void StatisticsManager::ProgressAnalytics_SendItemAcquiredEvent(const std::string& currency, float amount,
                                                                const std::string& itemType,
                                                                const std::string& itemId) {
    // No gate here, so the event is not counted. The currency and item id also go out as given,
    // without the rewriting ItemAcquiredEvent does. That method already sends to channel A, so
    // calling both reports one acquisition twice.
    if (amount == 0) return;
    Record(__func__, {{"currency", currency}, {"amount", amount}, {"itemType", itemType}, {"itemId", itemId}});
    ProgressAnalyticsManager::NewResourceEvent(GA::ResourceFlow::Source, currency, amount, itemType, itemId);
}

void StatisticsManager::ProgressAnalytics_SendItemSpentEvent(const std::string& currency, float amount,
                                                             const std::string& itemType, const std::string& itemId) {
    // Counterpart of ItemSpentEvent under the same terms: zero amounts are dropped, nothing is
    // counted and no names are rewritten.
    if (amount == 0) return;
    Record(__func__, {{"currency", currency}, {"amount", amount}, {"itemType", itemType}, {"itemId", itemId}});
    ProgressAnalyticsManager::NewResourceEvent(GA::ResourceFlow::Sink, currency, amount, itemType, itemId);
}

// Channel A gets the level name; selName is kept in the record only.
void StatisticsManager::ProgressAnalytics_SendLevelStartEvent(const std::string& selName,
                                                              const std::string& levelName) {
    Record(__func__, {{"selName", selName}, {"levelName", levelName}});
    ProgressAnalyticsManager::NewProgressionEvent(GA::ProgressionStatus::Start, levelName);
}

// The caller chooses between this method and the fail one; there is no completeType here to tell a
// win from a loss.
void StatisticsManager::ProgressAnalytics_SendLevelCompleteEvent(const std::string& selName,
                                                                 const std::string& levelName, int coinsCollect) {
    Record(__func__, {{"selName", selName}, {"levelName", levelName}, {"coinsCollect", coinsCollect}});
    ProgressAnalyticsManager::NewProgressionEvent(GA::ProgressionStatus::Complete, levelName, coinsCollect);
}

void StatisticsManager::ProgressAnalytics_SendLevelFailEvent(const std::string& selName, const std::string& levelName,
                                                             int coinsCollect) {
    Record(__func__, {{"selName", selName}, {"levelName", levelName}, {"coinsCollect", coinsCollect}});
    ProgressAnalyticsManager::NewProgressionEvent(GA::ProgressionStatus::Fail, levelName, coinsCollect);
}

// Not gated and not counted: the number in the log line is the count left by the gated events so
// far. This holds for the other EngineAnalytics methods below as well.
void StatisticsManager::EngineAnalytics_SendLevelStartEvent(const std::string& levelName, int levelIndex,
                                                            const std::string& alienSpent) {
    Record(__func__, {{"levelName", levelName}, {"levelIndex", levelIndex}, {SaveKeys::kAlienSpent, alienSpent}});
    const auto r = ChannelD().LevelStart(levelName, {{"level_index", levelIndex}, {SaveKeys::kAlienSpent, alienSpent}});
    LogD(Gateway().eventCount, "Analytics {0}: LevelStartEvent(levelName:{1}, alianSpent:{2}) result: ", r,
         {levelName, alienSpent});
}

void StatisticsManager::EngineAnalytics_SendAdStartEvent(bool rewarded, const std::string& adsType,
                                                         const std::string& respawnCompleteType) {
    Record(__func__, {{"rewarded", rewarded}, {"adsType", adsType}, {"respawnCompleteType", respawnCompleteType}});
    // The placement name is fixed, whatever rewarded says. The ad type is in the parameters and
    // the record but not in the log line.
    const auto r = ChannelD().AdStart(rewarded, Gateway().adNetworkName, Names::kRewardedVideoPlacement,
                                      {{"adsType", adsType}, {"respawnCompleteType", respawnCompleteType}});
    LogD(Gateway().eventCount, "Analytics {0}: AdStartEvent(PlacementId:{1}, respawnCompleteType:{2}) result: ", r,
         {Names::kRewardedVideoPlacement, respawnCompleteType});
}

void StatisticsManager::EngineAnalytics_SendItemAcquiredEvent(const std::string& currency, float amount,
                                                              const std::string& itemType, const std::string& itemId) {
    // The level name is taken from the current state at the time of the call. It goes into the
    // channel-D parameters and the log line, not into the record.
    const std::string levelName = Utils::GetLevelNameForStatistics().levelName;
    Record(__func__, {{"currency", currency}, {"amount", amount}, {"itemType", itemType}, {"itemId", itemId}});
    // Zero amounts are passed on here, unlike in the channel-A methods, and the acquisition type
    // is fixed to Soft.
    const auto r = ChannelD().ItemAcquired(EngineA::AcquisitionType::Soft, itemType, amount, itemId,
                                           {{"resourceCurrency", currency}, {"levelName", levelName}});
    // The format takes the item id before the item type, the reverse of this method's parameters,
    // so the argument list below is ordered to suit.
    LogD(Gateway().eventCount,
         "Analytics {0}: SendItemAcquiredEvent(ResourceCurrency:{1}, Amount:{2}, ItemId:{3}, ItemType{4}, "
         "LevelName:{5}) result: ",
         r, {currency, Num(amount), itemId, itemType, levelName});
}

void StatisticsManager::EngineAnalytics_SendItemSpentEvent(const std::string& currency, float amount,
                                                           const std::string& itemType, const std::string& itemId) {
    const std::string levelName = Utils::GetLevelNameForStatistics().levelName;
    // The record carries this method's own name, so the events file tells spent from acquired even
    // though the log text does not.
    Record(__func__, {{"currency", currency}, {"amount", amount}, {"itemType", itemType}, {"itemId", itemId}});
    const auto r = ChannelD().ItemSpent(EngineA::AcquisitionType::Soft, itemType, amount, itemId,
                                        {{"resourceCurrency", currency}, {"levelName", levelName}});
    // The spent event logs under the acquired name: one format serves both.
    LogD(Gateway().eventCount,
         "Analytics {0}: SendItemAcquiredEvent(ResourceCurrency:{1}, Amount:{2}, ItemId:{3}, ItemType{4}, "
         "LevelName:{5}) result: ",
         r, {currency, Num(amount), itemId, itemType, levelName});
}
