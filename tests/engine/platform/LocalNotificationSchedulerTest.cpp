/*
 * Drives a notification scheduler through registering a channel, scheduling reminders, cancelling
 * them and dismissing those already shown. Two results are checked side by side: the present state
 * from Document(), and the history of events from ReadRecord(), which keeps its lines after the
 * state has moved on. A channel has to be registered before Schedule is called for it, otherwise
 * the reminder is refused. The presenter set in SetUp notes titles only, so a test can tell how
 * often a reminder was presented.
 */
#include "engine/platform/LocalNotificationScheduler.hpp"

#include "engine/platform/MainThread.hpp"
#include "tests/support/EngineFixture.hpp"

#include <thread>

namespace {

using N = engine::INotificationScheduler;

class LocalNotificationSchedulerTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        s.SetPresenter([this](const N::Notification& n) {
            presented.push_back(n.title);
            return 0u;
        });
    }
    engine::Json File() { return s.Document(); }
    /// The record file's events in order, as "event:title" ("channel:<id>" for a channel).
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const auto& line : engine::LocalNotificationScheduler::ReadRecord()) {
            const std::string event = line.value("event", "");
            out.push_back(event + ":" + (event == "channel" ? line.value("id", "") : line.value("title", "")));
        }
        return out;
    }
    N::Channel GameChannel() {
        N::Channel c;
        c.id = "OrbitrunChanel";
        c.name = "This is a game notification";
        c.description = "Come back and fly";
        c.showsBadge = c.enableLights = c.enableVibration = true;
        c.vibrationPattern = {100, 500};
        return c;
    }
    // A zero or negative secondsAhead gives a reminder that is already due. The channel id matches
    // GameChannel(), so a test that skips RegisterChannel gets a refusal.
    N::Notification At(int secondsAhead, std::string title) {
        N::Notification n;
        n.title = std::move(title);
        n.text = "body";
        n.fireTime = std::chrono::system_clock::now() + std::chrono::seconds(secondsAhead);
        n.channelId = "OrbitrunChanel";
        n.smallIcon = "icon_0";
        return n;
    }
    engine::LocalNotificationScheduler s;
    std::vector<std::string> presented;
};

TEST_F(LocalNotificationSchedulerTest, RecordsChannelAndScheduleThenCancels) {
    s.RegisterChannel(GameChannel());
    int a = s.Schedule(At(1270, "Energy"));
    int b = s.Schedule(At(600, "Red alien"));
    // Ids grow in the order of the calls, not of the fire times: b fires at 600 s, before a at
    // 1270 s, yet has the larger id.
    EXPECT_GT(b, a);
    auto doc = File();
    ASSERT_EQ(doc["channels"].size(), 1u);
    EXPECT_EQ(doc["channels"][0]["vibrationPattern"], engine::Json({100, 500}));
    EXPECT_EQ(doc["channels"][0]["privacy"], "Public");
    EXPECT_EQ(doc["channels"][0]["importance"], "Default");
    ASSERT_EQ(doc["scheduled"].size(), 2u);
    // The list keeps the order of scheduling as well, so the later reminder stays first.
    EXPECT_EQ(doc["scheduled"][0]["title"], "Energy");
    EXPECT_EQ(doc["scheduled"][0]["smallIcon"], "icon_0");

    s.CancelAll();
    EXPECT_TRUE(File()["scheduled"].empty());
    // Losing and regaining focus again: nothing accumulates.
    s.Schedule(At(1270, "Energy"));
    s.CancelAll();
    s.Schedule(At(1270, "Energy"));
    EXPECT_EQ(File()["scheduled"].size(), 1u);
    // Each cancelled reminder gets a line of its own. The sum is 1 channel, 2 scheduled, 2
    // cancelled, then scheduled, cancelled, scheduled: 8 lines, while the document holds one
    // reminder.
    EXPECT_EQ(Events(), (std::vector<std::string>{"channel:OrbitrunChanel", "scheduled:Energy", "scheduled:Red alien",
                                                  "cancelled:Energy", "cancelled:Red alien", "scheduled:Energy",
                                                  "cancelled:Energy", "scheduled:Energy"}));
}

TEST_F(LocalNotificationSchedulerTest, RecordLinesCarryTheReminder) {
    s.RegisterChannel(GameChannel());
    // Kept in a variable because the fire time is compared below; a second call of At() would read
    // the clock again.
    auto n = At(600, "Red alien");
    s.Schedule(n);
    auto record = engine::LocalNotificationScheduler::ReadRecord();
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0]["name"], "This is a game notification");
    EXPECT_EQ(record[1]["text"], "body");
    EXPECT_EQ(record[1]["channel"], "OrbitrunChanel");
    // The cast drops the fraction, so a fire time of 1000.9 s is expected as 1000.
    EXPECT_EQ(record[1]["fireTimeUnix"],
              std::chrono::duration_cast<std::chrono::seconds>(n.fireTime.time_since_epoch()).count());
    EXPECT_TRUE(record[1]["at"].is_string());
}

TEST_F(LocalNotificationSchedulerTest, UnknownChannelIsRefused) {
    // A refusal answers -1 and leaves no trace in the state or in the record.
    EXPECT_EQ(s.Schedule(At(100, "x")), -1);
    EXPECT_EQ(s.scheduledCount(), 0u);
    EXPECT_TRUE(Events().empty());
}

TEST_F(LocalNotificationSchedulerTest, DueNotificationsCountAsShownUntilDismissed) {
    s.RegisterChannel(GameChannel());
    s.Schedule(At(-5, "past"));
    s.Schedule(At(500, "future"));
    // Cancelling drops only what is still ahead. The reminder due 5 s ago ends in the shown list
    // and the one 500 s ahead vanishes, all without a frame being run.
    s.CancelAll();
    auto doc = File();
    EXPECT_TRUE(doc["scheduled"].empty());
    ASSERT_EQ(doc["shown"].size(), 1u);
    EXPECT_EQ(doc["shown"][0]["title"], "past");
    s.DismissAll();
    EXPECT_TRUE(File()["shown"].empty());
    // Dismissing empties the shown list but does not present anything again.
    EXPECT_EQ(presented, (std::vector<std::string>{"past"}));
}

TEST_F(LocalNotificationSchedulerTest, ReminderComingDueWhileTheGameRunsIsShownOnce) {
    engine::MainThread::Reset();
    engine::MainThread::Install();
    s.RegisterChannel(GameChannel());
    auto soon = At(0, "soon");
    // At() counts in whole seconds, so the time is replaced: 150 ms leaves room for one frame
    // before the reminder is due.
    soon.fireTime = std::chrono::system_clock::now() + std::chrono::milliseconds(150);
    s.Schedule(soon);
    s.Schedule(At(3600, "later"));
    Frames(1);
    EXPECT_TRUE(presented.empty());
    // Fire times follow the system clock, so the loop really sleeps: up to 200 rounds of 5 ms,
    // about 1 s, and it ends as soon as something is presented.
    for (int i = 0; i < 200 && presented.empty(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Extra frames after the first showing would reveal a second one.
    Frames(3);
    EXPECT_EQ(presented, (std::vector<std::string>{"soon"}));
    EXPECT_EQ(s.scheduledCount(), 1u);
    const auto events = Events();
    EXPECT_EQ(events.back(), "shown:soon");
    engine::MainThread::Reset();
}

TEST_F(LocalNotificationSchedulerTest, FullRecordMovesAsideAndANewOneBegins) {
    const std::string path = engine::Paths::AppDataFile(engine::LocalNotificationScheduler::kFileName);
    // One byte over the limit is enough. The filler need not be valid record lines, since the next
    // event moves the file to ".1" and starts afresh.
    ASSERT_TRUE(engine::Files::WriteAtomic(path, std::string(engine::LocalNotificationScheduler::kMaxBytes + 1, 'x')));
    s.RegisterChannel(GameChannel());
    EXPECT_EQ(Events(), (std::vector<std::string>{"channel:OrbitrunChanel"}));
    EXPECT_TRUE(engine::Files::Exists(path + ".1"));
}

} // namespace
