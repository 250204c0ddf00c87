/*
 * Checks the remote configuration from its built-in defaults through fetch and activation to the
 * typed getters. Several tests put a file where the default client reads it; the last one installs
 * a scripted client so that it can choose the outcome, status and failure reason. Answers arrive
 * through the main thread, so frames have to run before a fetch shows any effect. Log lines are
 * captured through a replaced sink and serve as evidence of the path taken. A bad value inside the
 * dynamic data costs only its own key, which falls back to its default.
 */
#include "core/data/Utils.hpp"
#include "engine/Files.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/platform/Clients.hpp"
#include "engine/platform/MainThread.hpp"
#include "services/RemoteConfigManager.hpp"
#include "tests/support/EngineFixture.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Json;
using Client = engine::IRemoteConfigClient;

constexpr std::int64_t kDefaultLifeTs = 1613174400; // 2021-02-13 00:00:00 UTC

// Expected value of the life time getter: Unix seconds become ticks, then the reference span is
// subtracted. The tests can thus state times in seconds while the getter answers in ticks.
std::int64_t LifeTicks(std::int64_t unixSeconds) {
    return unixSeconds * Utils::TicksPerSecond - Utils::referenceTimeSpan;
}

class RemoteConfigTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Clients::Reset();
        engine::MainThread::Reset();
        engine::MainThread::Install();
        previousSink_ = engine::Log::SetSink([this](engine::Log::Level level, std::string_view msg) {
            logLines.push_back({level, std::string(msg)});
        });
    }
    void TearDown() override {
        // The sink captures this fixture, so the earlier one goes back before the fixture is
        // destroyed; a later log line would otherwise write into a dead object.
        engine::Log::SetSink(previousSink_);
        EngineFixture::TearDown();
        engine::MainThread::Reset();
        engine::Clients::Reset();
    }

    RemoteConfigManager& StartManager() {
        auto& m = engine::Entity::Create("RemoteConfigManager").AddComponent<RemoteConfigManager>();
        Frames(2); // the client takes the defaults
        return m;
    }
    void WriteRemoteFile(const Json& values) {
        ASSERT_TRUE(engine::Files::WriteAtomic(engine::Paths::AppDataFile("remote-config.json"), values.dump()));
    }
    /// Fetches and lets the completion and the activation run.
    void FetchAndSettle(RemoteConfigManager& m) {
        // The frames run the posted callbacks; completion is checked here so that a later getter
        // check is not made on a fetch still under way.
        auto task = m.FetchDataAsync();
        Frames(5);
        EXPECT_TRUE(task->isCompleted);
    }
    // An empty part is found in every line, so Count(Warning, "") counts all warnings.
    int Count(engine::Log::Level level, const std::string& part) const {
        int n = 0;
        for (const auto& l : logLines) n += l.level == level && l.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    bool Logged(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
    static void ExpectGetters(const RemoteConfigManager& m, int iInit, int iPeriod, int rInit, int rPeriod,
                              std::int64_t lifeTs) {
        EXPECT_EQ(m.GetInterstitialInitLevel(), iInit);
        EXPECT_EQ(m.GetInterstitialPeriodLevel(), iPeriod);
        EXPECT_EQ(m.GetRateUsInitLevel(), rInit);
        EXPECT_EQ(m.GetRateUsPeriodLevel(), rPeriod);
        EXPECT_EQ(m.GetStartLifeExperimentTime(), LifeTicks(lifeTs));
    }

    struct LogLine {
        engine::Log::Level level;
        std::string text;
    };
    std::vector<LogLine> logLines;

private:
    engine::Log::Sink previousSink_;
};

TEST_F(RemoteConfigTest, DefaultsStandBeforeAndAfterAnEmptyFetch) {
    // Built by hand instead of through StartManager, which would already run the two frames that
    // the first checks have to come before.
    auto& m = engine::Entity::Create("RemoteConfigManager").AddComponent<RemoteConfigManager>();
    // Before the client has taken the defaults.
    ExpectGetters(m, 7, 5, 9, 10, kDefaultLifeTs);
    EXPECT_EQ(m.GetStringValue("need_update"), "1.0.0");
    EXPECT_EQ(m.defaults().at("dynamic_data"),
              R"({"interstitialInitLevel":7,"interstitialPeriodLevel":5,"rateUsInitLevel":9,"rateUsPeriodLevel":10,)"
              R"("lifeExperementTs":1613174400})");
    Frames(2);
    FetchAndSettle(m);
    ExpectGetters(m, 7, 5, 9, 10, kDefaultLifeTs);
    EXPECT_EQ(m.GetStringValue("need_update"), "1.0.0");
    EXPECT_EQ(m.GetStringValue("forse_update"), "1.0.0");
    EXPECT_EQ(Count(engine::Log::Level::Warning, ""), 0);
}

TEST_F(RemoteConfigTest, RemoteValuesWinAfterFetchAndActivate) {
    // Here dynamic_data is a nested object, whereas the broken cases store it as text; the manager
    // has to be able to read either form.
    WriteRemoteFile({{"need_update", "1.3.0"},
                     {"forse_update", "1.1.0"},
                     {"dynamic_data",
                      {{"interstitialInitLevel", 7},
                       {"interstitialPeriodLevel", 4},
                       {"rateUsInitLevel", 2},
                       {"rateUsPeriodLevel", 12},
                       {"lifeExperementTs", 1700000000}}}});
    auto& m = StartManager();
    ExpectGetters(m, 7, 5, 9, 10, kDefaultLifeTs); // nothing changes before the fetch
    FetchAndSettle(m);
    ExpectGetters(m, 7, 4, 2, 12, 1700000000);
    EXPECT_EQ(m.GetStringValue("need_update"), "1.3.0");
    EXPECT_EQ(m.GetStringValue("forse_update"), "1.1.0");
    EXPECT_TRUE(Logged("Fetching data..."));
    EXPECT_TRUE(Logged("Fetch completed successfully!"));
    EXPECT_TRUE(Logged("Remote data loaded and ready (last fetch time "));
    EXPECT_EQ(Count(engine::Log::Level::Warning, ""), 0);
}

TEST_F(RemoteConfigTest, BrokenRemoteFileFaultsTheFetchAndKeepsTheDefaults) {
    // Written directly, since the helper serialises a Json value and so cannot produce a malformed
    // file.
    ASSERT_TRUE(engine::Files::WriteAtomic(engine::Paths::AppDataFile("remote-config.json"), "{not json"));
    auto& m = StartManager();
    FetchAndSettle(m);
    EXPECT_TRUE(Logged("Fetch encountered an error."));
    EXPECT_TRUE(Logged("Fetch failed for unknown reason"));
    ExpectGetters(m, 7, 5, 9, 10, kDefaultLifeTs);
}

// ---- a broken "dynamic_data" keeps each bad key's default ------------------------------------------

struct BrokenCase {
    const char* name;
    // Raw text stored under dynamic_data; the five numbers after it are what the getters must then
    // return, a default wherever the key is missing or unusable.
    std::string text;
    int iInit, iPeriod, rInit, rPeriod;
    std::int64_t lifeTs;
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenDynamicData : public RemoteConfigTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenDynamicData, KeepsTheDefaultOfEachBadKeyAndLogsOnce) {
    const auto& c = GetParam();
    WriteRemoteFile({{"dynamic_data", c.text}});
    auto& m = StartManager();
    FetchAndSettle(m);
    ExpectGetters(m, c.iInit, c.iPeriod, c.rInit, c.rPeriod, c.lifeTs);
    // One warning for the whole value, however many keys are bad; "wrong types" has four of them.
    EXPECT_EQ(Count(engine::Log::Level::Warning, "dynamic_data"), 1);
    // The parsed node itself holds a usable integer for every key.
    const Json defaults = RemoteConfigManager::DefaultDynamicData();
    // Checked on the node as well as through the getters, so fallbacks must be written into it:
    // even after "not an object" it has to end up with all the default keys.
    for (auto& [key, fallback] : defaults.items()) {
        ASSERT_TRUE(m.dynamicData.contains(key)) << key;
        EXPECT_TRUE(m.dynamicData[key].is_number_integer()) << key;
    }
    EXPECT_EQ(m.dynamicData["interstitialPeriodLevel"], c.iPeriod);
    // Reading the same value again neither changes nor reports anything.
    m.UpdateDynamicData();
    m.UpdateDynamicData();
    ExpectGetters(m, c.iInit, c.iPeriod, c.rInit, c.rPeriod, c.lifeTs);
    EXPECT_EQ(Count(engine::Log::Level::Warning, "dynamic_data"), 1);
}

// Accepted are JSON integers within a key's range. "8", 4.5, true and null are not integers;
// 3000000000 does not fit a 32-bit int; 9223372036854775807 would overflow when turned into ticks.
// Zero is a valid period, so it stays 0, while -3 and -1 fall back. Text that does not parse, or
// is no object, loses every key, even the readable 3 in the cut-off first case.
INSTANTIATE_TEST_SUITE_P(
    RemoteConfig, BrokenDynamicData,
    ::testing::Values(
        BrokenCase{"unparsable", "{\"interstitialInitLevel\": 3,", 7, 5, 9, 10, kDefaultLifeTs},
        BrokenCase{"not an object", "[3, 4]", 7, 5, 9, 10, kDefaultLifeTs},
        BrokenCase{"plain text", "sometimes", 7, 5, 9, 10, kDefaultLifeTs},
        BrokenCase{"missing keys", R"({"interstitialPeriodLevel": 4, "rateUsInitLevel": 2})", 7, 4, 2, 10,
                   kDefaultLifeTs},
        BrokenCase{"wrong types",
                   R"({"interstitialInitLevel": "8", "interstitialPeriodLevel": 4.5, "rateUsInitLevel": true,)"
                   R"( "rateUsPeriodLevel": null, "lifeExperementTs": 1700000000})",
                   7, 5, 9, 10, 1700000000},
        BrokenCase{"out of range",
                   R"({"interstitialInitLevel": 3000000000, "interstitialPeriodLevel": 6, "rateUsInitLevel": 4,)"
                   R"( "rateUsPeriodLevel": 8, "lifeExperementTs": 9223372036854775807})",
                   7, 6, 4, 8, kDefaultLifeTs},
        BrokenCase{"level counts below zero or text",
                   R"({"interstitialInitLevel": -3, "interstitialPeriodLevel": 0, "rateUsInitLevel": "x",)"
                   R"( "rateUsPeriodLevel": -1, "lifeExperementTs": 1700000000})",
                   7, 0, 9, 10, 1700000000}),
    [](const ::testing::TestParamInfo<BrokenCase>& p) {
        // Test names may hold only letters, digits and underscores, so "not an object" becomes
        // "not_an_object". Two case names must not end up equal after this.
        std::string n = p.param.name;
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The one line names every key that fell back, and why; a valid value is not named.
TEST_F(RemoteConfigTest, TheLineNamesEachKeyThatKeepsItsDefault) {
    // Three keys are valid, including 1 as a time, and two are bad for different reasons, so the
    // line has to carry both reasons and leave out the valid names.
    WriteRemoteFile({{"dynamic_data", R"({"interstitialInitLevel": 4, "interstitialPeriodLevel": 6,)"
                                      R"( "rateUsInitLevel": "x", "rateUsPeriodLevel": -1, "lifeExperementTs": 1})"}});
    auto& m = StartManager();
    FetchAndSettle(m);
    EXPECT_EQ(Count(engine::Log::Level::Warning, "rateUsInitLevel not an integer"), 1);
    EXPECT_EQ(Count(engine::Log::Level::Warning, "rateUsPeriodLevel -1 outside 0 .. 100000"), 1);
    EXPECT_EQ(Count(engine::Log::Level::Warning, "interstitial"), 0);
    EXPECT_EQ(m.GetRateUsPeriodLevel(), 10);
}

// ---- the fetch's completion, on a client that can say anything -------------------------------------

class ScriptedRemoteClient : public Client {
public:
    // The defaults are in place at once and only the notice is posted. done may be empty here and
    // in Activate, but not in Fetch, which calls it unchecked.
    void SetDefaults(const std::map<std::string, std::string>& d, std::function<void()> done) override {
        defaults = d;
        if (done) engine::MainThread::Post(std::move(done));
    }
    void Fetch(std::int64_t minCacheAgeSeconds, std::function<void(TaskOutcome)> done) override {
        askedCacheAge = minCacheAgeSeconds;
        // Posted and not called directly, so the caller returns before the answer comes. The
        // outcome is read when the post runs, not when Fetch is called, and the client must still
        // exist then.
        engine::MainThread::Post([this, done = std::move(done)] { done(outcome); });
    }
    void Activate(std::function<void(bool)> done) override {
        ++activations;
        // The values switch before done is posted, so whoever reacts to done already reads the new
        // ones. Until then, GetString ignores them.
        active = values;
        if (done) engine::MainThread::Post([done = std::move(done)] { done(true); });
    }
    // Activated values win over defaults; a key in neither gives an empty string.
    std::string GetString(const std::string& key) const override {
        if (auto it = active.find(key); it != active.end()) return it->second;
        if (auto it = defaults.find(key); it != defaults.end()) return it->second;
        return {};
    }
    FetchInfo Info() const override { return info; }

    std::map<std::string, std::string> defaults, values, active;
    TaskOutcome outcome = TaskOutcome::Completed;
    FetchInfo info;
    std::int64_t askedCacheAge = -1;
    int activations = 0;
};

struct CompletionCase {
    const char* name;
    Client::TaskOutcome outcome;
    Client::LastFetchStatus status;
    Client::FetchFailureReason reason;
    std::vector<std::string> lines; // every info line after "Fetching data..."
    bool activates;
};

TEST_F(RemoteConfigTest, FetchCompletionWritesTheLinesOfItsOutcomeAndStatus) {
    using O = Client::TaskOutcome;
    using S = Client::LastFetchStatus;
    using R = Client::FetchFailureReason;
    // A completed outcome alone does not activate: "pending" completes but its status holds the
    // values back. For a faulted fetch the failure reason picks the second line, while the
    // cancelled one logs a single line.
    const CompletionCase cases[] = {
        {"success",
         O::Completed,
         S::Success,
         R::Invalid,
         {"Fetch completed successfully!", "Remote data loaded and ready (last fetch time 2/13/2021 12:00:00 AM)."},
         true},
        {"throttled",
         O::Faulted,
         S::Failure,
         R::Throttled,
         {"Fetch encountered an error.", "Fetch throttled until 2/13/2021 1:30:00 PM"},
         false},
        {"error",
         O::Faulted,
         S::Failure,
         R::Error,
         {"Fetch encountered an error.", "Fetch failed for unknown reason"},
         false},
        {"other failure", O::Canceled, S::Failure, R::Invalid, {"Fetch canceled."}, false},
        {"pending",
         O::Completed,
         S::Pending,
         R::Invalid,
         {"Fetch completed successfully!", "Latest Fetch call still pending."},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World::Get().Clear();
        auto owned = std::make_unique<ScriptedRemoteClient>();
        ScriptedRemoteClient& client = *owned;
        engine::Clients::SetRemoteConfig(std::move(owned));
        client.outcome = c.outcome;
        client.info.lastFetchStatus = c.status;
        client.info.lastFetchFailureReason = c.reason;
        client.info.fetchTime = kDefaultLifeTs;
        // 48600 seconds after midnight is 13:30, which the throttled case expects as 1:30:00 PM;
        // the fetch time itself is midnight, shown as 12:00:00 AM.
        client.info.throttledEndTime = kDefaultLifeTs + 13 * 3600 + 1800;
        // Values the client holds but has not been told to activate.
        client.values["dynamic_data"] = R"({"interstitialPeriodLevel": 4})";
        auto& m = StartManager();
        ExpectGetters(m, 7, 5, 9, 10, kDefaultLifeTs);
        // Drops what the start logged, so that the list built below holds lines of this fetch
        // alone.
        logLines.clear();
        FetchAndSettle(m);
        // 10 hours, 10 minutes and 10 seconds, the cache age the manager asks for whatever the
        // outcome will be.
        EXPECT_EQ(client.askedCacheAge, 36610);
        std::vector<std::string> info;
        for (const auto& l : logLines)
            if (l.level == engine::Log::Level::Info && l.text != "Fetching data...") info.push_back(l.text);
        EXPECT_EQ(info, c.lines);
        EXPECT_EQ(client.activations, c.activates ? 1 : 0);
        // Only a successful fetch lets the client's values through.
        EXPECT_EQ(m.GetInterstitialPeriodLevel(), c.activates ? 4 : 5);
    }
}

} // namespace
