/*
 * Checks how saved real-time timers become scheduled reminders. Tests write timers into the shared
 * user data and compare the fire times that the manager computes, or hands to a scheduler that
 * records its calls, with a fixed clock. Losing focus builds the list and schedules it, regaining
 * focus cancels it, and a focus loss before initialisation does nothing. User data, balance,
 * texts, the clock and the platform clients are static state, so the fixture sets them up before a
 * test and restores or empties several of them afterwards.
 */
#include "services/NotificationManager.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "engine/platform/Clients.hpp"
#include "engine/platform/LocalNotificationScheduler.hpp"
#include "engine/platform/MainThread.hpp"
#include "tests/core/save/SaveTestSupport.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::system_clock;
using N = engine::INotificationScheduler;

/// Records every call the manager makes.
class RecordingScheduler : public N {
public:
    void RegisterChannel(const Channel& c) override {
        channels.push_back(c);
        calls.push_back("register");
    }
    // The attempt is recorded even when it is refused, so a test can tell a refused reminder from
    // one that was never tried. Accepted ones get the new list size as their id, so the first is
    // 1; -1 stands for a refusal.
    int Schedule(const Notification& n) override {
        calls.push_back("schedule");
        if (refuse) return -1;
        scheduled.push_back(n);
        return static_cast<int>(scheduled.size());
    }
    void CancelAll() override {
        calls.push_back("cancel");
        scheduled.clear();
    }
    void DismissAll() override { calls.push_back("dismiss"); }
    std::vector<Channel> channels;
    std::vector<Notification> scheduled;
    std::vector<std::string> calls;
    bool refuse = false;
};

const Clock::time_point kWallNow = Clock::time_point(std::chrono::seconds(1'800'000'000));

class NotificationManagerTest : public savetest::SaveFixture {
public:
    /// A timer that was checked `spent` seconds ago with `toFinish` seconds left then.
    void Timer(const std::string& name, double toFinish, double spent) {
        // The elapsed time is made by moving the check moment back from kNow, not by waiting:
        // toFinish 200 with spent 40 leaves 160 seconds. kNow is in ticks, while fire times are
        // measured from kWallNow.
        UserDataManager::InitializeRealTimeTimerOnUserData(name, kNow - Utils::SecondsToTicks(spent), toFinish);
    }

protected:
    void SetUp() override {
        SaveFixture::SetUp();
        engine::Clients::Reset();
        // A fixed clock makes fire times exact offsets from kWallNow; with the real one the
        // expected times would drift.
        NotificationManager::now = [] { return kWallNow; };
        StartManager();
        UserDataManager::RealTimersGetUserData() = engine::Json::array();
        UserDataManager::UserData["dailyQuestSystem"]["activeChalenge"] = nullptr;
        BalanceManager::balance = engine::Json::object();
        // Seconds for one unit of energy; the energy cases below add it for each unit still
        // missing after the running one.
        BalanceManager::balance["energy"]["recoveryTime"] = 600;
        LocalizationManager::localizedText = {{"notificationTitleRedAlienIsReady", "Red ready"},
                                              {"notificationBodyRedAlienIsReady", "Red body"},
                                              {"notificationTitleEnergyFullTank", "Energy full"}};
    }
    void TearDown() override {
        NotificationManager::now = [] { return Clock::now(); };
        LocalizationManager::localizedText.clear();
        BalanceManager::balance = engine::Json::object();
        SaveFixture::TearDown();
        engine::Clients::Reset();
    }
    NotificationManager& Start() {
        // Its creation registers the channel with the engine's scheduler; a test may swap in its
        // own recording one afterwards.
        return engine::Entity::Create("NotificationManager").AddComponent<NotificationManager>();
    }
    static double SecondsAhead(Clock::time_point t) { return std::chrono::duration<double>(t - kWallNow).count(); }
};

TEST_F(NotificationManagerTest, RemindersFromTheSavedTimers) {
    struct Expect {
        std::string title;
        double seconds;
    };
    struct Case {
        const char* name;
        std::function<void(NotificationManagerTest&)> setup;
        std::vector<Expect> expected;
    };
    // An alien reminder needs strictly more than 60 seconds left: 90 - 40 = 50 and 100 - 40 = 60
    // give none, 200 - 40 = 160 gives one. An empty expected list means that no reminder may be
    // made at all.
    const std::vector<Case> cases = {
        {"no timers", [](NotificationManagerTest&) {}, {}},
        {"alien due in 50 s is not more than 60 s",
         [](NotificationManagerTest& t) { t.Timer("redAlienRealTimer", 90, 40); },
         {}},
        {"alien due in exactly 60 s", [](NotificationManagerTest& t) { t.Timer("redAlienRealTimer", 100, 40); }, {}},
        {"alien due in 160 s",
         [](NotificationManagerTest& t) { t.Timer("redAlienRealTimer", 200, 40); },
         {{"Red ready", 160}}},
        {"energy 2 of 5: 100 + 600 x 2 - 30",
         [](NotificationManagerTest& t) {
             // Three units are missing. The running one needs 100 - 30 = 70 more seconds and the
             // two after it 600 each, so the tank is full after 70 + 1200 = 1270.
             UserDataManager::UserData["energy"]["energyCount"] = 2;
             UserDataManager::UserData["energy"]["energyMaxCount"] = 5;
             t.Timer("energyRealTimer", 100, 30);
         },
         {{"Energy full", 1270}}},
        {"energy 4 of 5 due in 70 s is kept",
         [](NotificationManagerTest& t) {
             // Only the running unit is missing, so no recovery time is added and 100 - 30 = 70
             // remains.
             UserDataManager::UserData["energy"]["energyCount"] = 4;
             UserDataManager::UserData["energy"]["energyMaxCount"] = 5;
             t.Timer("energyRealTimer", 100, 30);
         },
         {{"Energy full", 70}}},
        {"daily reward without an active challenge",
         [](NotificationManagerTest& t) { t.Timer("dailyRewardRealTimer", 100, 5000); },
         {}},
        {"daily reward with an active challenge: nine hours on, nothing subtracted",
         [](NotificationManagerTest& t) {
             // Nine hours are 32400 seconds, and the 100 to finish make it 32500. The 5000 seconds
             // already spent are left out; subtracting them would give 27500.
             t.Timer("dailyRewardRealTimer", 100, 5000);
             UserDataManager::UserData["dailyQuestSystem"]["activeChalenge"] = engine::Json::object();
         },
         {{"notificationTitleDailyReward", 32'500}}},
        {"a broken entry gives nothing",
         [](NotificationManagerTest&) {
             // Text in place of a number and a tick count far beyond a 64-bit integer: the entry
             // must be skipped without throwing, since an exception would fail the test.
             UserDataManager::RealTimersGetUserData().push_back(
                 engine::Json{{"name", "redAlienRealTimer"}, {"timeToFinish", "soon"}, {"checkRealTimerTicks", 1e308}});
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share static data, so each starts from no timers, no active challenge and full
        // energy; a setup changes just what its case is about.
        UserDataManager::RealTimersGetUserData() = engine::Json::array();
        UserDataManager::UserData["dailyQuestSystem"]["activeChalenge"] = nullptr;
        UserDataManager::UserData["energy"]["energyCount"] = 5;
        UserDataManager::UserData["energy"]["energyMaxCount"] = 5;
        c.setup(*this);
        NotificationManager m;
        m.CreateNotificationList();
        ASSERT_EQ(m.sendNotification.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            // Missing texts show the key's fallback; known ones their text.
            if (c.expected[i].title.rfind("notification", 0) != 0) {
                EXPECT_EQ(m.sendNotification[i].second.title, c.expected[i].title);
            }
            EXPECT_NEAR(SecondsAhead(m.sendNotification[i].first), c.expected[i].seconds, 1e-3);
        }
    }
}

TEST_F(NotificationManagerTest, AliensComeInTableOrderAndSameInstantRemindersAreBothKept) {
    // Saved in an order unlike the table's. Green is due first at 300 seconds; the other three
    // share 500 and follow as turquoise, red, white. A container keyed by fire time alone would
    // keep just one of those three.
    Timer("whiteAlienRealTimer", 500, 0);
    Timer("redAlienRealTimer", 500, 0);
    Timer("greenAlienRealTimer", 300, 0);
    Timer("turquoiseAlienRealTimer", 500, 0);
    RecordingScheduler s;
    auto& m = Start();
    m.notificationScheduler = &s;
    m.OnAppFocus(false);
    ASSERT_EQ(s.scheduled.size(), 4u);
    EXPECT_EQ(s.scheduled[0].fireTime, kWallNow + std::chrono::seconds(300));
    EXPECT_EQ(s.scheduled[2].title, "Red ready"); // green, turquoise, red, white
    for (int i = 1; i < 4; ++i) EXPECT_EQ(s.scheduled[i].fireTime, kWallNow + std::chrono::seconds(500));
    for (const auto& n : s.scheduled) {
        EXPECT_EQ(n.channelId, "OrbitrunChanel");
        EXPECT_EQ(n.smallIcon, "icon_0");
    }
}

TEST_F(NotificationManagerTest, FocusLossSchedulesAndRegainCancelsWithoutAccumulating) {
    Timer("redAlienRealTimer", 600, 0);
    RecordingScheduler s;
    auto& m = Start();
    m.notificationScheduler = &s;
    // The second round shows that the list is rebuilt and not extended: appending would give two
    // entries there.
    for (int round = 0; round < 2; ++round) {
        m.OnAppFocus(false);
        EXPECT_EQ(s.scheduled.size(), 1u);
        EXPECT_EQ(m.sendNotification.size(), 1u);
        m.OnAppFocus(true);
        EXPECT_TRUE(s.scheduled.empty());
    }
    EXPECT_EQ(s.calls, (std::vector<std::string>{"schedule", "cancel", "schedule", "cancel"}));
}

TEST_F(NotificationManagerTest, StartRegistersTheChannelOnceThenCancelsAndDismisses) {
    auto& m = Start();
    // The downcast relies on the fixture having reset the clients, which leaves the engine's own
    // scheduler in place.
    auto& local = static_cast<engine::LocalNotificationScheduler&>(engine::Clients::Notifications());
    auto doc = local.Document();
    ASSERT_EQ(doc["channels"].size(), 1u);
    const auto& c = doc["channels"][0];
    EXPECT_EQ(c["id"], "OrbitrunChanel");
    EXPECT_EQ(c["name"], "This is a game notification");
    EXPECT_EQ(c["vibrationPattern"], engine::Json({100, 500}));
    EXPECT_EQ(c["showsBadge"], true);
    EXPECT_EQ(c["enableLights"], true);
    EXPECT_EQ(c["importance"], "Default");
    EXPECT_EQ(c["privacy"], "Public");
    EXPECT_TRUE(m.isInitialize);

    RecordingScheduler s;
    m.notificationScheduler = &s;
    // A repeated initialisation cancels and dismisses again but registers no channel, so no
    // "register" appears among the calls.
    m.InitNotificationSystem();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"cancel", "dismiss"}));

    // A second manager leaves the first one registered.
    auto& second = engine::Entity::Create("NotificationManager").AddComponent<NotificationManager>();
    EXPECT_FALSE(second.isInitialize); // it removes its object before anything else
    Frames(1);
    EXPECT_EQ(NotificationManager::instance, &m);
}

TEST_F(NotificationManagerTest, NothingHappensBeforeInitialisationAndRefusedRemindersAreSkippedQuietly) {
    Timer("redAlienRealTimer", 600, 0);
    RecordingScheduler s;
    NotificationManager m;
    m.notificationScheduler = &s;
    m.OnAppFocus(false);
    EXPECT_TRUE(s.calls.empty());
    m.isInitialize = true;
    s.refuse = true;
    const std::size_t linesBefore = logLines.size();
    m.OnAppFocus(false);
    // One attempt, answered with -1, and no retry, cancel or log line follows.
    EXPECT_EQ(s.calls, (std::vector<std::string>{"schedule"}));
    EXPECT_EQ(logLines.size(), linesBefore);
}

TEST_F(NotificationManagerTest, TheMapsRequestAsksNothingAndSchedulesNothing) {
    RecordingScheduler s;
    NotificationManager m;
    m.notificationScheduler = &s;
    m.isInitialize = true;
    m.ShowRequestNotification();
    EXPECT_TRUE(s.calls.empty()) << "no reminder comes of the request";
    EXPECT_EQ(LogCount("reminders need no permission"), 1);
    EXPECT_TRUE(m.CheckAuthorizedSettings());
}

} // namespace
