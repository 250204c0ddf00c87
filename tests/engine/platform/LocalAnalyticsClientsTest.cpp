// The four analytics stand-ins share one record format, so they are checked side by side.
#include "engine/platform/LocalAppAnalyticsClient.hpp"
#include "engine/platform/LocalAppEventsClient.hpp"
#include "engine/platform/LocalEngineAnalyticsClient.hpp"
#include "engine/platform/LocalProgressAnalyticsClient.hpp"

#include "engine/platform/MainThread.hpp"
#include "engine/platform/SystemInfo.hpp"
#include "tests/engine/platform/LogCapture.hpp"
#include "tests/support/MainThreadFixture.hpp"

#include <sstream>

namespace {

using engine::Json;

// Events are read back through a separate EventFile on the same channel, so the tests see what
// reached the disk and not what a client holds in memory.
class LocalAnalyticsTest : public testsupport::MainThreadFixture {
protected:
    Json Lines(const std::string& channel) { return engine::EventFile(channel).ReadAll(); }
};

TEST_F(LocalAnalyticsTest, ProgressAnalyticsWritesOneLinePerEventAndNeverTheKeys) {
    testsupport::LogCapture log;
    engine::LocalProgressAnalyticsClient local;
    engine::IProgressAnalyticsClient& c = local; // callers go through the interface
    const std::string gameKey = "0123456789abcdef0123456789abcdef";
    const std::string secret = "fedcba9876543210fedcba9876543210fedcba98";
    c.Initialize(gameKey, secret);
    c.NewDesignEvent("Tutorial:Stage001", 0.0);
    c.NewDesignEvent("Conversion:BankDialog:Open");
    using G = engine::IProgressAnalyticsClient;
    c.NewProgressionEvent(G::ProgressionStatus::Complete, "lvl_007", 12);
    c.NewResourceEvent(G::ResourceFlow::Source, "redAlien", 1.f, "Ads", "lvl_007");
    c.NewAdEvent(G::AdAction::Show, G::AdType::RewardedVideo, "LocalAds", "respawn");

    Json lines = Lines("progressanalytics");
    // Five events plus the line that Initialize writes first, which is why the checks begin at
    // index 1.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1]["event"], "Tutorial:Stage001");
    EXPECT_EQ(lines[1]["params"]["value"], 0.0);
    // An event without a value has no such key at all, which keeps it apart from the one above
    // that was sent with 0.
    EXPECT_FALSE(lines[2]["params"].contains("value"));
    EXPECT_EQ(lines[3]["params"]["status"], "Complete");
    EXPECT_EQ(lines[3]["params"]["score"], 12);
    EXPECT_EQ(lines[4]["params"]["currency"], "redAlien");
    EXPECT_EQ(lines[5]["params"]["adType"], "RewardedVideo");
    EXPECT_EQ(lines[5]["params"]["adPlacement"], "respawn");
    // Searches the raw text instead of the parsed fields, so a key would be found wherever in the
    // file it stood.
    auto text = engine::Files::ReadText(local.file().Path()).value_or("");
    EXPECT_EQ(text.find(gameKey), std::string::npos);
    EXPECT_EQ(text.find(secret), std::string::npos);
    for (const auto& l : log.lines) {
        EXPECT_EQ(l.find(gameKey), std::string::npos);
        EXPECT_EQ(l.find(secret), std::string::npos);
    }
}

TEST_F(LocalAnalyticsTest, AppAnalyticsAnswersLaterAndHonoursTheCollectionSwitch) {
    engine::LocalAppAnalyticsClient local;
    engine::IAppAnalyticsClient& c = local;
    std::optional<engine::IAppAnalyticsClient::DependencyStatus> status;
    c.CheckAndFixDependencies([&](auto s) { status = s; });
    EXPECT_FALSE(status);
    Frames(1);
    EXPECT_EQ(status, engine::IAppAnalyticsClient::DependencyStatus::Available);

    c.SetCurrentScreen("MainScreen", "MainScreenClass");
    c.LogEvent(engine::IAppAnalyticsClient::kEventLevelUp, Json{{"level_name", "lvl_005"}, {"level", 5}});
    // The event sent while collection is off is dropped, not held back: after switching on again
    // only the later one is added, which makes three lines.
    c.SetAnalyticsCollectionEnabled(false);
    c.LogEvent("Complete_lvl_005");
    c.SetAnalyticsCollectionEnabled(true);
    c.LogEvent("FirstPlayBtnClick");

    Json lines = Lines("appanalytics");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "screen_view");
    EXPECT_EQ(lines[0]["params"]["screen_class"], "MainScreenClass");
    EXPECT_EQ(lines[1]["event"], "level_up");
    EXPECT_EQ(lines[1]["params"]["level"], 5);
    EXPECT_EQ(lines[2]["event"], "FirstPlayBtnClick");
    // An event logged without parameters still gets an empty object, so a reader can look up keys
    // without testing for null.
    EXPECT_TRUE(lines[2]["params"].is_object());
}

TEST_F(LocalAnalyticsTest, AppEventsRecordOnlyOnceInitialised) {
    engine::LocalAppEventsClient c;
    // Sent before Init, so it must leave no trace: the two lines expected below are the activation
    // and the spent credits.
    c.LogAppEvent("early", std::nullopt, Json::object());
    bool done = false;
    c.Init([&] { done = true; });
    EXPECT_FALSE(c.IsInitialized());
    Frames(1);
    EXPECT_TRUE(done && c.IsInitialized());
    c.ActivateApp();
    c.LogAppEvent("fb_mobile_spent_credits", -50.f, Json{{"fb_content_id", "EnergyFullTank"}});

    Json lines = Lines("appevents");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["event"], "fb_mobile_spent_credits");
    EXPECT_EQ(lines[1]["params"]["_valueToSum"], -50.0);
    EXPECT_EQ(lines[1]["params"]["fb_content_id"], "EnergyFullTank");
}

TEST_F(LocalAnalyticsTest, EngineAnalyticsReturnsResultsAndDeliversTheDataPage) {
    engine::LocalEngineAnalyticsClient c;
    using E = engine::IEngineAnalyticsClient;
    EXPECT_EQ(c.LevelFail("lvl_003", Json{{"starCollect", 1}, {"completeType", "DragOut"}}), E::AnalyticsResult::Ok);
    EXPECT_EQ(c.TutorialStep(12, "TutorialGoToLevelWithRedAlien", Json{{"timeSpentOnStage", 3.5}}),
              E::AnalyticsResult::Ok);
    // Sets the answer for the calls that follow. A refused event is not written, so the file keeps
    // the two accepted lines and GameStart is missing from it.
    c.result = E::AnalyticsResult::TooManyRequests;
    EXPECT_EQ(c.GameStart(Json{{"gameVersion", "1.2.0"}}), E::AnalyticsResult::TooManyRequests);
    EXPECT_STREQ(E::Name(E::AnalyticsResult::TooManyRequests), "TooManyRequests");

    Json lines = Lines("engineanalytics");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "level_fail");
    EXPECT_EQ(lines[0]["params"]["level_name"], "lvl_003");
    EXPECT_EQ(lines[0]["params"]["completeType"], "DragOut");
    EXPECT_EQ(lines[1]["params"]["step_index"], 12);

    std::string url;
    // The address arrives through the first callback on the next frame; the second callback takes
    // an error text.
    c.RequestDataUrl([&](const std::string& u) { url = u; }, [](const std::string&) {});
    EXPECT_TRUE(url.empty());
    Frames(1);
    EXPECT_EQ(url, "file://" + engine::Paths::AppDataFile("personal-data.txt"));
}

TEST_F(LocalAnalyticsTest, ExportLinesWaitingForAnUnknownPlayerAreBounded) {
    using L = engine::LocalProgressAnalyticsClient;
    bool known = false;
    L::SetExportUserSource([&known] { return L::ExportUser{"1.1.9", 1613350123, known}; });
    testsupport::LogCapture log;
    {
        L c;
        const int total = static_cast<int>(L::kMaxWaiting) + 50;
        // With the player unknown the lines pile up in memory. Fifty more than the limit are sent,
        // so the oldest fifty, e0 to e49, have to give way.
        for (int i = 0; i < total; ++i) c.NewDesignEvent("e" + std::to_string(i), std::nullopt);
        // The notice is logged once for the whole wait, not once for each line.
        EXPECT_EQ(log.Count("the player is still unknown"), 1);
        known = true;
        c.NewDesignEvent("last", std::nullopt);
    }
    // The source refers to a local variable and is kept in static state, so it has to be removed
    // before the test returns.
    L::SetExportUserSource(nullptr);
    std::vector<Json> lines;
    std::istringstream text(engine::Files::ReadText(L::ExportPath()).value_or(""));
    // A line that does not parse is skipped here and shows up as a wrong count below.
    for (std::string line; std::getline(text, line);)
        if (auto j = engine::ParseJson(line)) lines.push_back(*j);
    // The newest that waited, then the one that found the player known.
    ASSERT_EQ(lines.size(), L::kMaxWaiting + 1);
    // The first survivor after fifty dropped lines. Lines that waited are written before the one
    // that found the player known.
    EXPECT_EQ(lines.front()["data"]["event_id"], "e50");
    EXPECT_EQ(lines.back()["data"]["event_id"], "last");
}

TEST(SystemInfoCountry, TheLocalesTerritory) {
    struct Case {
        const char* locale;
        const char* country;
    } cases[] = {{"ru_RU.UTF-8", "RU"}, {"de_at", "AT"}, {"pt-BR", "BR"}, {"en_US@euro", "US"}, {"C", ""}, {"fr", ""},
                 {"en_123", ""},        {"", ""}};
    // The territory is what follows _ or -, put in capitals and cut off before a dot or @, so
    // de_at gives AT. A locale without one, or with digits there, gives no country.
    for (const auto& c : cases) EXPECT_EQ(engine::SystemInfo::ParseCountry(c.locale), c.country) << c.locale;
}

TEST_F(LocalAnalyticsTest, ProgressAnalyticsAlsoWritesTheServicesExportLines) {
    using L = engine::LocalProgressAnalyticsClient;
    bool known = false; // the save is not loaded yet when the first line is written
    L::SetExportUserSource([&known] { return L::ExportUser{"1.1.9", 1613350123, known}; });
    std::int64_t now = 1613360000;
    // Returns the current value and then moves on by one second, so each reading of the clock
    // leaves its own mark in the lines.
    L::SetExportClock([&now] { return now++; });
    using G = engine::IProgressAnalyticsClient;
    engine::SystemInfo::Override device;
    device.locale = "de_AT.UTF-8";
    engine::SystemInfo::SetOverride(device);
    {
        L c;
        c.Initialize("", "");
        // Initialize has made its user line, but without a known player it waits in memory and the
        // file is not even created. The next event writes both, in order.
        EXPECT_FALSE(engine::Files::Exists(L::ExportPath()));
        known = true;
        c.NewDesignEvent("Tutorial:Stage010", 2.5);
        c.NewProgressionEvent(G::ProgressionStatus::Start, "lvl_007", std::nullopt);
        c.NewResourceEvent(G::ResourceFlow::Sink, "Coins", 120.f, "Buy", "EnergyFullTank");
        c.NewResourceEvent(G::ResourceFlow::Source, "redAlien", 1.f, "Ads", "lvl_007");
        c.NewAdEvent(G::AdAction::RewardReceived, G::AdType::RewardedVideo, "LocalAds", "respawn");
    }
    // A second instance stands for the next start of the game: it writes a user line of its own
    // and opens a new session, while the user id stays the same.
    L second;
    second.Initialize("", "");
    // Both functions refer to locals of this test, so the static hooks are cleared as soon as the
    // last line is written.
    L::SetExportUserSource(nullptr);
    L::SetExportClock(nullptr);

    std::vector<Json> lines;
    std::istringstream text(engine::Files::ReadText(L::ExportPath()).value_or(""));
    for (std::string line; std::getline(text, line);)
        if (auto j = engine::ParseJson(line)) lines.push_back(*j);
    ASSERT_EQ(lines.size(), 7u);
    // The event ids are joined with colons: flow, currency, item type and item for a resource, and
    // action, type and placement for an ad. The strings are compared letter by letter, so their
    // spelling has to change here and in the client together.
    const struct {
        const char* category;
        const char* eventId;
    } expected[] = {{"user", "user"},
                    {"design", "Tutorial:Stage010"},
                    {"progression", "Start:lvl_007"},
                    {"resource", "Sink:Coins:Buy:EnergyFullTank"},
                    {"resource", "Source:redAlien:Ads:lvl_007"},
                    {"ads", "reward_recevied:RewardedVideo:respawn"},
                    {"user", "user"}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const Json& d = lines[i]["data"];
        EXPECT_EQ(d["category"], expected[i].category);
        EXPECT_EQ(d["event_id"], expected[i].eventId);
        // Line i carries the start time plus i. This holds only if the clock is read once per line
        // and when the event happens, not when a waiting line is finally written.
        EXPECT_EQ(d["client_ts"], 1613360000 + static_cast<std::int64_t>(i));
        EXPECT_EQ(d["user_id"], lines[0]["data"]["user_id"]); // one install, one user
        EXPECT_EQ(d["user_id"].get<std::string>().size(), 32u);
        EXPECT_EQ(lines[i]["user_meta"]["first_build"], "1.1.9");
        EXPECT_EQ(lines[i]["user_meta"]["install_ts"], 1613350123);
        // The install time rounded down to the full hour: 1613350123 is 2923 s past 1613347200,
        // which is a multiple of 3600.
        EXPECT_EQ(lines[i]["user_meta"]["install_hour"], 1613347200);
        EXPECT_EQ(lines[i]["country_code"], "AT") << "the dashboard drops one country's users by it";
    }
    engine::SystemInfo::ClearOverride();
    // A sink is passed as a positive 120 and turned negative in the export, while a source keeps
    // its sign.
    EXPECT_EQ(lines[3]["data"]["amount"], -120); // spent
    EXPECT_EQ(lines[4]["data"]["amount"], 1);
    EXPECT_EQ(lines[5]["data"]["ad_action"], "reward_recevied");
    EXPECT_EQ(lines[5]["data"]["ad_placement"], "respawn");
    EXPECT_EQ(lines[1]["data"]["session_id"], lines[5]["data"]["session_id"]);
    EXPECT_NE(lines[6]["data"]["session_id"], lines[5]["data"]["session_id"]); // a new start, a new session
}

} // namespace
