/*
 * Drives the StatisticsManager gateway and checks what lands in four channel files, named A to D
 * here. A test creates the gateway, runs a few frames so its start-up finishes, calls event
 * methods, and then reads the files back through EventFile and the captured log lines. The
 * catalogue table pairs one call with the exact events expected on each channel, and the later
 * tests cover the two switches, the event counter, channel C's activation, channel D's result
 * codes and the start-up sequence. Clients, the main-thread queue, the recorded events and the
 * user data are shared state outside the fixture, so it resets them around each test.
 */
#include "core/save/UserDataManager.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/World.hpp"
#include "engine/platform/Clients.hpp"
#include "engine/platform/EventFile.hpp"
#include "engine/platform/LocalAppAnalyticsClient.hpp"
#include "engine/platform/LocalEngineAnalyticsClient.hpp"
#include "engine/platform/MainThread.hpp"
#include "services/RemoteConfigManager.hpp"
#include "services/StatisticsManager.hpp"
#include "tests/support/EngineFixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Json;
using PId = AdNetworkManager::PlacementId;
using PType = AdNetworkManager::PlacementType;

// Key order differs between what a client writes and what a test spells out.
nlohmann::json Unordered(const Json& j) { return nlohmann::json::parse(j.dump()); }

// Builds one event in the shape the channel files hold. Without a second argument params is an
// empty object rather than null, which is how events such as tutorial_complete are expected to be
// stored.
Json Ev(const std::string& event, Json params = Json::object()) { return {{"event", event}, {"params", params}}; }

// Gives each test fresh clients, an empty save and a log that is captured line by line. Tests that
// study start-up create the gateway themselves, while the others go through StartGateway.
class GatewayChannels : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Clients set by an earlier test, such as one reporting a missing dependency, must be gone
        // before a gateway is created, because the gateway talks to them during start-up.
        engine::Clients::Reset();
        engine::MainThread::Reset();
        engine::MainThread::Install();
        // The recorded list is a static member, so it outlives the gateway that filled it.
        StatisticsManager::recorded.clear();
        // An empty object, not null, is the starting save; tests add just the branches their
        // events read.
        UserDataManager::UserData = Json::object();
        // The sink captures this and appends to logLines, so it may stay installed only as long as
        // the fixture exists. The sink it replaces is kept for TearDown.
        previousSink_ =
            engine::Log::SetSink([this](engine::Log::Level, std::string_view msg) { logLines.emplace_back(msg); });
    }
    void TearDown() override {
        // Put back first, so that nothing logged during the rest of the teardown goes through the
        // lambda that points at this fixture.
        engine::Log::SetSink(previousSink_);
        UserDataManager::UserData = Json::object();
        EngineFixture::TearDown();
        engine::MainThread::Reset();
        engine::Clients::Reset();
    }

    /// A gateway whose start-up (channel C, the app-analytics check) has finished, with the
    /// channel files emptied so a test sees only its own events.
    StatisticsManager& StartGateway() {
        // The returned reference is to a component owned by its entity, so a test uses it without
        // deleting it.
        auto& s = engine::Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
        // The start-up work is finished over the following frames, not inside AddComponent.
        // Clearing before these frames would leave the start-up events mixed in with the test's
        // own.
        Frames(3);
        ClearChannels();
        return s;
    }
    // Empties the files, the recorded list and the captured log together, so that counts taken
    // afterwards share one starting point. Anything to be checked about start-up has to be checked
    // before this call.
    void ClearChannels() {
        // Removing a file that does not exist is no error for std::filesystem::remove, so channels
        // that have received nothing need no special case.
        for (const char* ch : kChannels) std::filesystem::remove(engine::EventFile(ch).Path());
        StatisticsManager::recorded.clear();
        logLines.clear();
    }
    // Reads the file anew on each call, so a result taken earlier does not grow with later events.
    // A channel whose file was removed is expected to read as an empty array.
    static Json Channel(const char* ch) { return engine::EventFile(ch).ReadAll(); }
    // Counts lines that contain the text, not occurrences: a line with the text twice adds one.
    int LogCount(const std::string& part) const {
        int n = 0;
        for (const auto& l : logLines) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    // Sets the level that the gateway takes from the save when a call does not name one. With
    // index 7, an alien charge is expected under the item id lvl_007. Missing parents are created
    // by the indexing, and a previous currentLevel is replaced as a whole.
    void SetLevel(int passthroughIndex) {
        UserDataManager::UserData["selectorsData"]["currentLevel"] = {{"passthroughIndex", passthroughIndex}};
    }

    // The names select the files that the clients write to. A receives the design, resource,
    // progression and ad events, B and C receive conversions and milestones, and D receives the
    // gameplay events with a result code.
    static constexpr const char* kA = "progressanalytics";
    static constexpr const char* kB = "appanalytics";
    static constexpr const char* kC = "appevents";
    static constexpr const char* kD = "engineanalytics";
    // ClearChannels and the emptiness checks walk this list, so a channel left out of it would
    // carry events from one catalogue case into the next.
    static constexpr const char* kChannels[] = {kA, kB, kC, kD};

    // Messages of every level, in the order logged, since SetUp or the last ClearChannels.
    std::vector<std::string> logLines;

private:
    // Handed back by SetSink in SetUp and needed to undo it.
    engine::Log::Sink previousSink_;
};

// ---- the catalogue: what each channel receives ------------------------------------------------

struct CatalogueCase {
    // Shown through SCOPED_TRACE, so a failure inside the loop tells which row it belongs to.
    const char* name;
    // Receives the gateway as an argument, because the table is built without one.
    std::function<void(StatisticsManager&)> call;
    // The complete expected content of each channel, in order of arrival. An empty list is a claim
    // too: that channel must receive nothing.
    std::vector<Json> a, b, c, d;
};

// A design event without a value has no value key at all. That differs from a value of 0, which
// the first-interaction row expects to be written out.
Json Design(const std::string& id) { return Ev(id, {{"kind", "design"}}); }
// Numbers are compared by value, so an expected 4.0 matches a stored 4.
Json Design(const std::string& id, double value) { return Ev(id, {{"kind", "design"}, {"value", value}}); }
// The event name carries the flow as well as the params do: "Source" gives resource:Source for
// something gained, and "Sink" gives resource:Sink for something spent.
Json Resource(const char* flow, const std::string& currency, double amount, const std::string& type,
              const std::string& id) {
    return Ev(std::string("resource:") + flow, {{"kind", "resource"},
                                                {"flow", flow},
                                                {"currency", currency},
                                                {"amount", amount},
                                                {"itemType", type},
                                                {"itemId", id}});
}
// The form without a score, which is what a level start sends.
Json Progression(const char* status, const std::string& level) {
    return Ev(std::string("progression:") + status,
              {{"kind", "progression"}, {"status", status}, {"progression01", level}});
}
// The form for a finished level. The score expected by the table is the number of coins collected,
// 40, and not the 2 stars, for a fail as well as for a win.
Json Progression(const char* status, const std::string& level, int score) {
    // Starts from the form without a score so the two cannot drift apart in their shared keys.
    Json e = Progression(status, level);
    e["params"]["score"] = score;
    return e;
}
// The ad network name is the same for each ad event, so it is fixed here and the rows state just
// the action, the ad type and the placement.
Json Ad(const char* action, const char* adType, const char* placement) {
    return Ev(std::string("ad:") + action, {{"kind", "ad"},
                                            {"action", action},
                                            {"adType", adType},
                                            {"adSdkName", "OrbitAdsNetwork"},
                                            {"adPlacement", placement}});
}
// The figures 2, 3, 40, 50, 1 and redAlien are the ones Result passes to LevelCompleteEvent.
// Changing them in one place without the other breaks the level rows.
Json LevelParams(const char* level, int index, const char* result) {
    return {{"level_name", level},  {"level_index", index},     {"starCollect", 2},
            {"totalStarsCount", 3}, {"coinsCollect", 40},       {"totalCoinsCollect", 50},
            {"respawnCount", 1},    {"alianSpent", "redAlien"}, {"completeType", result}};
}
// Channel B's milestones call the index "level", while channel D's params call it "level_index",
// so the two builders cannot be merged.
Json Milestone(const char* event, const char* level, int index) {
    return Ev(event, {{"level_name", level}, {"level", index}});
}
// Makes the call for a finished level. The result text decides between a win and a fail:
// HomePlanet is expected as Complete, DragOut as Fail. The last flag tells whether it is the first
// play, which decides whether milestones are sent.
std::function<void(StatisticsManager&)> Result(const char* level, int index, const char* result, bool first) {
    // Captured by value because the lambda runs after Result has returned. The text arguments are
    // captured as pointers, so callers must pass string literals or other text that lives as long
    // as the table.
    return [=](StatisticsManager& s) {
        s.LevelCompleteEvent("sel_01", level, index, 2, 3, 40, 50, 1, "redAlien", result, first);
    };
}

// One row per kind of call, each holding a name, the call and the expected content of A, B, C and
// D in that order. Rows may rely on the save that the catalogue test writes before each call:
// level index 7, daily reward activity 4 with reward index 2, and daily quest activity 2 with
// three collected gifts.
std::vector<CatalogueCase> Catalogue() {
    // The win rows show how milestones depend on the level. A first win of level 5 gives level_up,
    // level_end and Complete_lvl_005 on B, level 10 gives the first two, and level 100 gives
    // level_up alone. C gets its level event for levels 5 and 10 but not for 100. A repeated win
    // of level 5 leaves B and C empty while A and D still receive theirs.
    return {
        {"alien charge is counted per alien and level",
         [](StatisticsManager& s) { s.ItemAcquiredEvent("AlianItem", 1, "Ads", "redAlien", 0); },
         {Resource("Source", "redAlien", 1, "Ads", "lvl_007")},
         {},
         {},
         {}},
        {"starting tank sends no conversion",
         [](StatisticsManager& s) { s.ItemAcquiredEvent("Energy", 5, "Init", "EnergyFullTank", 0); },
         {Resource("Source", "Energy", 5, "Init", "EnergyFullTank")},
         {},
         {},
         {}},
        {"bought tank spends credits on C",
         [](StatisticsManager& s) { s.ItemAcquiredEvent("Energy", 5, "Buy", "EnergyFullTank", -50); },
         {Resource("Source", "Energy", 5, "Buy", "EnergyFullTank")},
         {},
         {Ev("fb_mobile_spent_credits", {{"fb_content_id", "EnergyFullTank"}, {"_valueToSum", -50}})},
         {}},
        {"respawn pack spends credits on C",
         [](StatisticsManager& s) { s.ItemAcquiredEvent("RespawnPack", 1, "Buy", "LifePack", 30); },
         {Resource("Source", "RespawnPack", 1, "Buy", "LifePack")},
         {},
         {Ev("fb_mobile_spent_credits", {{"fb_content_id", "LifePack"}, {"_valueToSum", 30}})},
         {}},
        {"plain coins reach A only",
         [](StatisticsManager& s) { s.ItemAcquiredEvent("Coins", 25, "Collect", "Level", 0); },
         {Resource("Source", "Coins", 25, "Collect", "Level")},
         {},
         {},
         {}},
        {"spent alien charge is rewritten too",
         [](StatisticsManager& s) { s.ItemSpentEvent("AlianItem", 1, "Level", "greenAlien"); },
         {Resource("Sink", "greenAlien", 1, "Level", "lvl_007")},
         {},
         {},
         {}},
        {"level start",
         [](StatisticsManager& s) { s.LevelStartEvent("sel_01", "lvl_007", 7, "yellowAlien"); },
         {Progression("Start", "lvl_007")},
         {},
         {},
         {}},
        {"a fail on a first play reaches D and A only",
         Result("lvl_007", 7, "DragOut", true),
         {Progression("Fail", "lvl_007", 40)},
         {},
         {},
         {Ev("level_fail", LevelParams("lvl_007", 7, "DragOut"))}},
        {"first win of level 10: level-up and level-end",
         Result("lvl_010", 10, "HomePlanet", true),
         {Progression("Complete", "lvl_010", 40)},
         {Milestone("level_up", "lvl_010", 10), Milestone("level_end", "lvl_010", 10)},
         {Ev("fb_mobile_level_achieved", {{"fb_level", "lvl_010"}, {"_valueToSum", 1}})},
         {Ev("level_complete", LevelParams("lvl_010", 10, "HomePlanet"))}},
        {"first win of level 5: all three B events",
         Result("lvl_005", 5, "HomePlanet", true),
         {Progression("Complete", "lvl_005", 40)},
         {Milestone("level_up", "lvl_005", 5), Milestone("level_end", "lvl_005", 5), Ev("Complete_lvl_005")},
         {Ev("fb_mobile_level_achieved", {{"fb_level", "lvl_005"}, {"_valueToSum", 1}})},
         {Ev("level_complete", LevelParams("lvl_005", 5, "HomePlanet"))}},
        {"first win of level 100: level-up only",
         Result("lvl_100", 100, "HomePlanet", true),
         {Progression("Complete", "lvl_100", 40)},
         {Milestone("level_up", "lvl_100", 100)},
         {},
         {Ev("level_complete", LevelParams("lvl_100", 100, "HomePlanet"))}},
        {"a repeated win has no milestones",
         Result("lvl_005", 5, "HomePlanet", false),
         {Progression("Complete", "lvl_005", 40)},
         {},
         {},
         {Ev("level_complete", LevelParams("lvl_005", 5, "HomePlanet"))}},
        {"first interaction",
         [](StatisticsManager& s) { s.FirstInteractionEvent("PolicyAccept"); },
         {Design("Tutorial:Stage001", 0)},
         {},
         {},
         {Ev("first_interaction", {{"action_id", "PolicyAccept"}})}},
        {"first play button",
         [](StatisticsManager& s) { s.FirstPlayBtnClickEvent(); },
         {Design("Tutorial:Stage005", 0)},
         {Ev("FirstPlayBtnClick")},
         {Ev("FirstPlayBtnClick")},
         {Ev("tutorial_start", {{"tutorial_id", "FirstPlayBtnClick"}})}},
        {"red-alien tutorial stage completes the tutorial",
         [](StatisticsManager& s) { s.TutorialStageCompleteEvent(12, "TutorialGoToLevelWithRedAlien", 3.5f); },
         {Design("Tutorial:Stage012", 3.5)},
         {Ev("tutorial_complete")},
         {Ev("fb_mobile_tutorial_completion",
             {{"fb_content_id", "TutorialGoToLevelWithRedAlien"}, {"fb_success", "1"}})},
         {Ev("tutorial_step",
             {{"step_index", 12}, {"tutorial_id", "TutorialGoToLevelWithRedAlien"}, {"timeSpentOnStage", 3.5}})}},
        {"other tutorial stage",
         [](StatisticsManager& s) { s.TutorialStageCompleteEvent(240, "TutorialGoToLevelWithWhiteAlien", 2); },
         {Design("Tutorial:Stage240", 2)},
         {},
         {},
         {Ev("tutorial_step",
             {{"step_index", 240}, {"tutorial_id", "TutorialGoToLevelWithWhiteAlien"}, {"timeSpentOnStage", 2}})}},
        {"store opened",
         [](StatisticsManager& s) { s.StoreOpenedEvent("7"); },
         {},
         {},
         {},
         {Ev("store_opened", {{"type", "premium"}, {"levelIndex", "7"}})}},
        {"game start",
         [](StatisticsManager& s) { s.StartGameEvent("1.2.0"); },
         {},
         {},
         {},
         {Ev("game_start", {{"gameVersion", "1.2.0"}})}},
        {"ad shown",
         [](StatisticsManager& s) { s.AdShowCustomEvent(PId::Respawn, PType::respawn); },
         {Design("ShowAds:respawn")},
         {},
         {},
         {}},
        {"ad reward",
         [](StatisticsManager& s) { s.AdRewardReceivedCustomEvent(PId::AddItem, PType::coinsX2); },
         {Design("RewardRecieveAds:coinsX2")},
         {},
         {},
         {}},
        {"interstitial clicked",
         [](StatisticsManager& s) { s.AdClickCustomEvent(PId::LevelComplete, PType::gameCompleteInterstitial); },
         {Design("ClickAds:gameCompleteInterstitial")},
         {},
         {},
         {}},
        {"rewarded click sends nothing",
         [](StatisticsManager& s) { s.AdClickCustomEvent(PId::Respawn, PType::respawn); },
         {},
         {},
         {},
         {}},
        {"ad request",
         [](StatisticsManager& s) { s.AdRequestEvent(PId::Respawn, PType::respawn); },
         {Ad("Request", "RewardedVideo", "respawn")},
         {},
         {},
         {}},
        {"interstitial show",
         [](StatisticsManager& s) { s.AdShowEvent(PId::LevelComplete, PType::gameCompleteInterstitial); },
         {Ad("Show", "Interstitial", "gameCompleteInterstitial")},
         {},
         {},
         {}},
        {"ad fail",
         [](StatisticsManager& s) { s.AdFailEvent(PId::AddItem, PType::oneEnergy); },
         {Ad("FailedShow", "RewardedVideo", "oneEnergy")},
         {},
         {},
         {}},
        {"ad click",
         [](StatisticsManager& s) { s.AdClickEvent(PId::LevelComplete, PType::gameCompleteInterstitial); },
         {Ad("Clicked", "Interstitial", "gameCompleteInterstitial")},
         {},
         {},
         {}},
        {"ad reward received",
         [](StatisticsManager& s) { s.AdRewardReceivedEvent(PId::AddItem, PType::redAlienCharge); },
         {Ad("RewardReceived", "RewardedVideo", "redAlienCharge")},
         {},
         {},
         {}},
        {"interstitial reward sends nothing",
         [](StatisticsManager& s) { s.AdRewardReceivedEvent(PId::LevelComplete, PType::gameCompleteInterstitial); },
         {},
         {},
         {},
         {}},
        {"chest opened",
         [](StatisticsManager& s) { s.ChestOpenEvent("Chest_03"); },
         {},
         {Ev("unlock_achievement", {{"achievement_id", "Chest_03"}})},
         {},
         {}},
        {"current screen",
         [](StatisticsManager& s) { s.AppAnalytics_SetCurrentScreen("SelectorScreen", "SelectorScreenClass"); },
         {},
         {Ev("screen_view", {{"screen_name", "SelectorScreen"}, {"screen_class", "SelectorScreenClass"}})},
         {},
         {}},
        {"character coins flush as one acquisition",
         [](StatisticsManager& s) {
             // Adding a coin sends nothing by itself. Two adds and one flush must give a single
             // event with amount 2, and the flush also leaves no coins behind for the rows after
             // it.
             s.AddCharacterFreeCoins();
             s.AddCharacterFreeCoins();
             s.LogCharacterFreeCoins();
         },
         {Resource("Source", "Coins", 2, "Free", "character")},
         {},
         {},
         {}},
        {"bank dialog",
         [](StatisticsManager& s) { s.ProgressAnalytics_SendOpenBankDialogEvent(); },
         {Design("Conversion:BankDialog:Open")},
         {},
         {},
         {}},
        {"buy-energy auto open",
         [](StatisticsManager& s) { s.ProgressAnalytics_SendAutoOpenBuyEnergyDialogEvent(); },
         {Design("Conversion:BuyEnergyDialog:AutoOpen")},
         {},
         {},
         {}},
        {"third respawn carries its count",
         [](StatisticsManager& s) { s.ProgressAnalytics_SendThirdOpenRespawnDialogEvent(4); },
         {Design("Conversion:RespawnDialog:ThirdOpen", 4)},
         {},
         {},
         {}},
        {"daily reward carries activity.index",
         [](StatisticsManager& s) { s.ProgressAnalytics_SendOpenDailyRewardDialogEvent(); },
         {Design("Conversion:DailyRewardDialog:Open", 4.2)},
         {},
         {},
         {}},
        {"daily quest with every gift taken counts the index as 3",
         [](StatisticsManager& s) { s.ProgressAnalytics_SendCollectDailyQuestCollectGiftEvent(); },
         {Design("Conversion:DailyQuestDialog:CollectReard", 2.3)},
         {},
         {},
         {}},
        {"daily quest goal carries the task index",
         [](StatisticsManager& s) { s.ProgressAnalytics_SendCollectDailyQuestCompleteGoalEvent(1); },
         {Design("Conversion:DailyQuestDialog:Done", 2.1)},
         {},
         {},
         {}},
        {"in-level hint",
         [](StatisticsManager& s) {
             // The stage name and the level are joined into one id,
             // Tutorial:StageLooseTrigger:lvl_002. Numbered stages use three digits instead, so
             // stage 1 becomes Stage001.
             s.ProgressAnalytics_SendDynamicTutorialStageCompleteEvent("LooseTrigger", "lvl_002");
         },
         {Design("Tutorial:StageLooseTrigger:lvl_002")},
         {},
         {},
         {}},
    };
}

// Runs the rows against one gateway, so its event counter keeps growing from row to row. That is
// harmless here because the comparison looks at the channel files alone.
TEST_F(GatewayChannels, EachCatalogueEventReachesExactlyItsChannels) {
    auto& stats = StartGateway();
    for (const auto& c : Catalogue()) {
        SCOPED_TRACE(c.name);
        // The save is written again for each row, so no row depends on what an earlier call left
        // in it.
        SetLevel(7);
        // The daily reward row joins these two numbers as activity.index: activity 4 and reward
        // index 2 give the value 4.2.
        UserDataManager::UserData["dailyRewardSystem"] = {{"activityCount", 4},
                                                          {"activeReward", {{"activeGuaranteedRewardIndex", 2}}}};
        // With each of the three gifts already collected there is no open one to point at, and the
        // index counts as 3, so activity 2 gives 2.3. The goal row passes its own task index 1 and
        // gives 2.1.
        UserDataManager::UserData["dailyQuestSystem"] = {
            {"activityCount", 2}, {"activeChalenge", {{"gifts", {"Collect", "Collect", "Collect"}}}}};
        // Comes right before the call, so the files hold this row's events and nothing else.
        ClearChannels();
        c.call(stats);
        // Holds pointers to the row's lists to avoid copying them. They stay valid because the row
        // outlives the comparison.
        const std::pair<const char*, const std::vector<Json>*> expected[] = {
            {kA, &c.a}, {kB, &c.b}, {kC, &c.c}, {kD, &c.d}};
        // Whole arrays are compared, so an extra event, a missing one or a changed order fails,
        // and so does an event on a channel whose list is empty.
        for (const auto& [ch, events] : expected)
            EXPECT_EQ(Unordered(Channel(ch)), Unordered(Json(*events))) << "channel " << ch;
    }
}

// ---- gates --------------------------------------------------------------------------------------

// Every gated operation, once each.
void CallEveryGated(StatisticsManager& s) {
    // The arguments are chosen so that each call really sends something while the switches are on.
    // Otherwise the tests with a switch off would pass for calls that are silent anyway.
    s.ItemAcquiredEvent("Energy", 5, "Buy", "EnergyFullTank", -50);
    s.ItemSpentEvent("Coins", 10, "Buy", "LifePack");
    s.LevelStartEvent("sel_01", "lvl_005", 5, "yellowAlien");
    // A first win of level 5 produces the most conversion events of the catalogue's level rows,
    // three on B and one on C, which gives the conversion switch something to hold back.
    s.LevelCompleteEvent("sel_01", "lvl_005", 5, 3, 3, 10, 10, 0, "yellowAlien", "HomePlanet", true);
    s.FirstInteractionEvent("PolicyAccept");
    s.FirstPlayBtnClickEvent();
    s.TutorialStageCompleteEvent(12, "TutorialGoToLevelWithRedAlien", 1);
    s.StoreOpenedEvent("5");
    s.StartGameEvent("1.2.0");
    s.AdShowCustomEvent(PId::Respawn, PType::respawn);
    s.AdRewardReceivedCustomEvent(PId::Respawn, PType::respawn);
    // An interstitial is used because a click on a rewarded ad sends no custom event.
    s.AdClickCustomEvent(PId::LevelComplete, PType::gameCompleteInterstitial);
    s.AdRequestEvent(PId::Respawn, PType::respawn);
    s.AdShowEvent(PId::Respawn, PType::respawn);
    s.AdFailEvent(PId::Respawn, PType::respawn);
    s.AdClickEvent(PId::LevelComplete, PType::gameCompleteInterstitial);
    s.AdRewardReceivedEvent(PId::Respawn, PType::respawn);
}
// Equals the number of calls in CallEveryGated. A call added there needs this number raised too.
constexpr int kGatedOperations = 17;

// Separates the gated operations from those that ignore the master switch. A gated call must leave
// no trace with the switch off: no count, no channel event and no log line.
TEST_F(GatewayChannels, MasterSwitchOffSendsNoGatedEventButTheRestStillGoOut) {
    auto& stats = StartGateway();
    // Set after start-up, so it affects just the calls that follow.
    stats.enableEventTracker = false;
    CallEveryGated(stats);
    EXPECT_EQ(stats.eventCount, 0);
    for (const char* ch : kChannels) EXPECT_TRUE(Channel(ch).empty()) << ch;
    EXPECT_EQ(LogCount("Analytics "), 0);

    // The design event goes to A, and the chest and the screen name go to B. These three are sent
    // although the switch is still off.
    stats.ProgressAnalytics_SendOpenRateUsDialogEvent();
    stats.ChestOpenEvent("Chest_01");
    stats.AppAnalytics_SetCurrentScreen("GameScreen", "GameScreenClass");
    // Sending past the switch does not count either, so the counter stays at 0.
    EXPECT_EQ(stats.eventCount, 0);
    EXPECT_EQ(Unordered(Channel(kA)), Unordered(Json::array({Design("Conversion:RateUsDialog:Open")})));
    // One unlock_achievement from the chest and one screen_view from the screen name.
    EXPECT_EQ(Channel(kB).size(), 2u);
}

// The counter measures calls that passed the master switch, not events sent. A call can therefore
// raise it while the channels stay unchanged.
TEST_F(GatewayChannels, EveryGatedOperationCountsOnceEvenWhenItSendsNothing) {
    auto& stats = StartGateway();
    CallEveryGated(stats);
    EXPECT_EQ(stats.eventCount, kGatedOperations);
    // These four calls are silent for different reasons: two have a zero amount, one is a click on
    // a rewarded ad, and one is a reward for an interstitial. Each still counts, taking the total
    // from 17 to 21.
    stats.ItemAcquiredEvent("Energy", 0, "Ads", "EnergyItem", 0);
    stats.ItemSpentEvent("Coins", 0, "Buy", "x");
    stats.AdClickCustomEvent(PId::Respawn, PType::respawn);
    stats.AdRewardReceivedEvent(PId::LevelComplete, PType::gameCompleteInterstitial);
    EXPECT_EQ(stats.eventCount, kGatedOperations + 4);
    // Direct design events and the screen name are not counted.
    stats.ProgressAnalytics_SendCloseBankDialogEvent();
    // The total must still be 21 after the three uncounted calls.
    stats.AppAnalytics_SetCurrentScreen("MainScreen", "MainScreenClass");
    stats.ChestOpenEvent("Chest_01");
    EXPECT_EQ(stats.eventCount, kGatedOperations + 4);
}

// The conversion switch silences B and C as a whole, including the chest event, which the master
// switch does not stop.
TEST_F(GatewayChannels, ConversionSwitchOffKeepsBAndCSilent) {
    auto& stats = StartGateway();
    stats.conversionEventTracker = false;
    CallEveryGated(stats);
    stats.ChestOpenEvent("Chest_01");
    EXPECT_TRUE(Channel(kB).empty());
    EXPECT_TRUE(Channel(kC).empty());
    // A and D must have received events, which shows that the silence comes from the conversion
    // switch and not from a gateway that sends nothing.
    EXPECT_FALSE(Channel(kA).empty());
    EXPECT_FALSE(Channel(kD).empty());
}

TEST_F(GatewayChannels, ChannelCGetsNothingBeforeItHasStarted) {
    // No frame yet: channel C's start-up has not finished.
    auto& stats = engine::Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
    // This event normally reaches both B and C. Here B takes it at once while C is not ready.
    stats.FirstPlayBtnClickEvent();
    EXPECT_TRUE(Channel(kC).empty());
    EXPECT_EQ(Channel(kB).size(), 1u);
    // After start-up C holds its activation alone: the earlier event was dropped, not queued for
    // later.
    Frames(2);
    EXPECT_EQ(Unordered(Channel(kC)), Unordered(Json::array({Ev("fb_mobile_activate_app")})));
}

// Pausing and resuming before the first frame hits the moment when C's start-up is still pending.
// The resume must not add a second activation to the one that start-up brings.
TEST_F(GatewayChannels, ResumeDuringChannelCStartStartsItOnce) {
    engine::Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
    engine::World::Get().BroadcastPause(true);
    engine::World::Get().BroadcastPause(false);
    // Three frames leave room for a second activation to show up, if there were one.
    Frames(3);
    EXPECT_EQ(Unordered(Channel(kC)), Unordered(Json::array({Ev("fb_mobile_activate_app")})));
}

// Once C is running, each return from a pause reports an activation again. The pause itself writes
// nothing.
TEST_F(GatewayChannels, ResumeActivatesChannelCAgain) {
    StartGateway();
    engine::World::Get().BroadcastPause(true);
    EXPECT_TRUE(Channel(kC).empty());
    engine::World::Get().BroadcastPause(false);
    // No frame runs between the resume and this check, so the activation has to be written during
    // the broadcast.
    EXPECT_EQ(Unordered(Channel(kC)), Unordered(Json::array({Ev("fb_mobile_activate_app")})));
}

// ---- channel D's result codes -------------------------------------------------------------------

TEST_F(GatewayChannels, ChannelDLogsEachCallWithCountAndResult) {
    auto& stats = StartGateway();
    // Goes to A and not to D, yet it takes count 1. The first line logged for D therefore starts
    // with 2.
    stats.ItemSpentEvent("Coins", 10, "Buy", "LifePack");
    stats.FirstInteractionEvent("PolicyAccept");
    // The text is matched letter by letter, including the event name as the gateway spells it.
    EXPECT_EQ(LogCount("Analytics 2: FirstInterectionEvent(StageId:PolicyAccept) result: Ok"), 1);

    // The cast to a reference throws std::bad_cast if the installed client is of another type,
    // which ends the test instead of setting a result on the wrong object.
    auto& d = dynamic_cast<engine::LocalEngineAnalyticsClient&>(engine::Clients::EngineAnalytics());
    // The result stays in force for the calls that follow, so both of them are refused.
    d.result = engine::IEngineAnalyticsClient::AnalyticsResult::TooManyRequests;
    stats.TutorialStageCompleteEvent(12, "TutorialSecondTap", 3.5f);
    // IcePlanet is treated as a fail, like DragOut in the catalogue, so the logged name is
    // LevelFailEvent. The count goes on to 4 although the call before it was refused.
    stats.LevelCompleteEvent("sel_01", "lvl_003", 3, 1, 3, 12, 20, 2, "yellowAlien", "IcePlanet", false);
    EXPECT_EQ(LogCount("Analytics 3: TutorialStageStartEvent( StageId:12, timeSpentOnStage:3.5) result: "
                       "TooManyRequests"),
              1);
    EXPECT_EQ(LogCount("Analytics 4: LevelFailEvent(levelName:lvl_003, starCollect:1, totalStarsCount:3, "
                       "coinsCollect:12, totalCoinsCollect:20, respawnCount:2, alianSpent:yellowAlien, "
                       "completeType:IcePlanet) result: TooManyRequests"),
              1);
    // A refused call stays refused: D recorded nothing, A still got its events.
    EXPECT_EQ(Channel(kD).size(), 1u);
    // One event on A for each of the four calls: the coins spent, the first interaction, the
    // tutorial stage and the failed level.
    EXPECT_EQ(Channel(kA).size(), 4u);
}

// ---- start-up -----------------------------------------------------------------------------------

TEST_F(GatewayChannels, AvailableAppAnalyticsNamesTheTitleAndFetchesHalfASecondLater) {
    // The fetch is carried out by this manager, so it has to exist before the gateway's start-up
    // asks for it.
    engine::Entity::Create("RemoteConfigManager").AddComponent<RemoteConfigManager>();
    engine::Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
    // Enough for the availability check to finish, but far less than the half-second delay before
    // the fetch.
    Frames(3);
    EXPECT_EQ(Unordered(Channel(kB)),
              Unordered(Json::array(
                  {Ev("screen_view", {{"screen_name", "MainScreen"}, {"screen_class", "MainScreenClass"}})})));
    EXPECT_EQ(LogCount("CalledAfterAppAnalyticsInit"), 1);
    // The two runs bracket the delay: after 0.4 seconds nothing may have been fetched, and after
    // 0.6 seconds in total the fetch must have started.
    RunFor(0.4f);
    EXPECT_EQ(LogCount("Fetching data..."), 0);
    RunFor(0.2f);
    EXPECT_EQ(LogCount("Fetching data..."), 1);
    // The fetch completes in later frames, not in the call that starts it.
    Frames(3);
    EXPECT_EQ(LogCount("Fetch completed successfully!"), 1);
    RunFor(2);
    EXPECT_EQ(LogCount("Fetching data..."), 1); // one fetch per run
}

// Walks the other branch of the availability check: the status is logged, and the screen name, the
// collection and the fetch are all left alone.
TEST_F(GatewayChannels, UnavailableAppAnalyticsLogsOnceAndNeverFetches) {
    auto client = std::make_unique<engine::LocalAppAnalyticsClient>();
    client->dependencyStatus = engine::IAppAnalyticsClient::DependencyStatus::UnavailableMissing;
    // Switched off beforehand, so the check at the end would notice if start-up turned collection
    // on.
    client->SetAnalyticsCollectionEnabled(false);
    // Must come before the gateway is created, because start-up asks the installed client. The
    // pointer is empty after the move, so the test fetches the client again below.
    engine::Clients::SetAppAnalytics(std::move(client));
    engine::Entity::Create("RemoteConfigManager").AddComponent<RemoteConfigManager>();
    engine::Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
    // Well past the half second after which an available client would have led to a fetch.
    RunFor(2);
    EXPECT_EQ(LogCount("UnavailableMissing"), 1);
    EXPECT_EQ(LogCount("Fetching data..."), 0);
    auto& b = dynamic_cast<engine::LocalAppAnalyticsClient&>(engine::Clients::AppAnalytics());
    EXPECT_FALSE(b.collectionEnabled());
    EXPECT_EQ(b.currentScreen(), "");
}

// A second gateway must leave the first in charge and must not repeat any start-up step on A, B or
// C.
TEST_F(GatewayChannels, ChannelAStartsWithTheGameKeysAndASecondGatewayDoesNothing) {
    auto& first = engine::Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
    Frames(3);
    // The file tells whether the keys were valid, not what they are.
    EXPECT_EQ(Unordered(Channel(kA)), Unordered(Json::array({Ev("initialize", {{"keysValid", true}})})));
    // Checked before ClearChannels, which would empty the captured log and make the count
    // meaningless.
    EXPECT_EQ(LogCount(UserDataManager::gameData.progressAnalyticsSecretKey), 0);
    // Start-up output of the first gateway is removed, so anything found afterwards would come
    // from the second.
    ClearChannels();
    engine::Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
    Frames(3);
    EXPECT_EQ(StatisticsManager::instance, &first);
    EXPECT_TRUE(Channel(kA).empty()); // no second initialisation
    EXPECT_TRUE(Channel(kB).empty()); // no second start-up check
    EXPECT_TRUE(Channel(kC).empty()); // no second activation
}

} // namespace
