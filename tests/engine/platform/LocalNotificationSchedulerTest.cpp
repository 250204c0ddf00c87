#include "engine/platform/LocalNotificationScheduler.hpp"

#include "tests/support/EngineFixture.hpp"

namespace {

using N = engine::INotificationScheduler;

class LocalNotificationSchedulerTest : public testsupport::EngineFixture {
protected:
    engine::Json File() {
        auto text = engine::Files::ReadText(engine::Paths::AppDataFile("notifications.json"));
        return text ? engine::ParseJson(*text).value_or(engine::Json()) : engine::Json();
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
};

TEST_F(LocalNotificationSchedulerTest, RecordsChannelAndScheduleThenCancels) {
    s.RegisterChannel(GameChannel());
    int a = s.Schedule(At(1270, "Energy"));
    int b = s.Schedule(At(600, "Red alien"));
    EXPECT_GT(b, a);
    auto doc = File();
    ASSERT_EQ(doc["channels"].size(), 1u);
    EXPECT_EQ(doc["channels"][0]["vibrationPattern"], engine::Json({100, 500}));
    EXPECT_EQ(doc["channels"][0]["privacy"], "Public");
    EXPECT_EQ(doc["channels"][0]["importance"], "Default");
    ASSERT_EQ(doc["scheduled"].size(), 2u);
    EXPECT_EQ(doc["scheduled"][0]["title"], "Energy");
    EXPECT_EQ(doc["scheduled"][0]["smallIcon"], "icon_0");

    s.CancelAll();
    EXPECT_TRUE(File()["scheduled"].empty());
    // Losing and regaining focus again: nothing accumulates.
    s.Schedule(At(1270, "Energy"));
    s.CancelAll();
    s.Schedule(At(1270, "Energy"));
    EXPECT_EQ(File()["scheduled"].size(), 1u);
}

TEST_F(LocalNotificationSchedulerTest, UnknownChannelIsRefused) {
    EXPECT_EQ(s.Schedule(At(100, "x")), -1);
    EXPECT_EQ(s.scheduledCount(), 0u);
}

TEST_F(LocalNotificationSchedulerTest, DueNotificationsCountAsShownUntilDismissed) {
    s.RegisterChannel(GameChannel());
    s.Schedule(At(-5, "past"));
    s.Schedule(At(500, "future"));
    s.CancelAll();
    auto doc = File();
    EXPECT_TRUE(doc["scheduled"].empty());
    ASSERT_EQ(doc["shown"].size(), 1u);
    EXPECT_EQ(doc["shown"][0]["title"], "past");
    s.DismissAll();
    EXPECT_TRUE(File()["shown"].empty());
}

} // namespace
