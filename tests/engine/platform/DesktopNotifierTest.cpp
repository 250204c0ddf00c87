/*
 * Checks desktop notices from two sides: what the notifier reports when it is switched off or can
 * reach no session bus, and what arrives on a bus when it is on. For the second part a private
 * dbus-daemon is started, and a fake service answers on it from its own thread while the test
 * thread drives the notifier and the reminder scheduler. The two threads share the recorded
 * notices and closed ids under one mutex. The notifier's switch and bus address are static, so the
 * fixture sets them before a test and puts them back after it.
 */
#include "engine/platform/DesktopNotifier.hpp"

#include "engine/Files.hpp"
#include "engine/platform/LocalNotificationScheduler.hpp"
#include "engine/platform/SystemInfo.hpp"
#include "tests/support/EngineFixture.hpp"

#include <gtest/gtest.h>

#ifdef ORBITRUN_HAVE_DBUS
#include <dbus/dbus.h>
#endif

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// In a child process: the bus connection is made once per process, on first use.
TEST(DesktopNotifier, WithoutASessionBusShowsNothingAndSaysSo) {
    // Exit code 0 needs both Show returning 0 and Available being false. Two variables are changed
    // because libdbus can also look for a session bus under the runtime directory. The notifier is
    // switched on first, otherwise the switch alone would explain the result.
    EXPECT_EXIT(
        {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
            setenv("XDG_RUNTIME_DIR", "/nonexistent-orbitrun-runtime", 1);
            engine::DesktopNotifier::SetEnabled(true);
            const bool shown = engine::DesktopNotifier::Show("Orbitrun", "title", "body", "icon") != 0;
            std::exit(shown || engine::DesktopNotifier::Available() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Relies on no earlier test leaving the switch on, which is why the bus fixture turns it off in
// TearDown.
TEST(DesktopNotifier, SwitchedOffByDefaultSoNoRunPutsANoticeOnADesktop) {
    EXPECT_FALSE(engine::DesktopNotifier::Enabled());
    EXPECT_EQ(engine::DesktopNotifier::Show("Orbitrun", "title", "body", "icon"), 0u);
    EXPECT_FALSE(engine::DesktopNotifier::Available());
}

#ifdef ORBITRUN_HAVE_DBUS

/// A private session bus and a notification service on it that records what it is sent.
class FakeNotificationService {
public:
    struct Notice {
        std::string app, icon, title, body;
    };

    // The daemon prints its address on the first line and its process id on the second, and the
    // reads follow that order. On failure some members may already be set; the destructor tests
    // each one separately, so a half-made bus is cleaned up too.
    bool Start() {
        FILE* p = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!p) return false;
        char line[512];
        if (std::fgets(line, sizeof line, p)) address_ = Trim(line);
        if (std::fgets(line, sizeof line, p)) pid_ = std::atoi(line);
        pclose(p);
        if (address_.empty() || pid_ <= 0) return false;
        dbus_threads_init_default();
        DBusError err;
        dbus_error_init(&err);
        // A private connection is not shared with the notifier, which uses the bus from this same
        // process. It has to be registered by hand before it can request a name, and closed by its
        // owner before the last unref.
        conn_ = dbus_connection_open_private(address_.c_str(), &err);
        if (!conn_ || !dbus_bus_register(conn_, &err)) return Fail(err);
        if (dbus_bus_request_name(conn_, "org.freedesktop.Notifications", DBUS_NAME_FLAG_DO_NOT_QUEUE, &err) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)
            return Fail(err);
        thread_ = std::thread([this] { Serve(); });
        return true;
    }
    ~FakeNotificationService() {
        // The order matters: the thread uses the connection, so it is joined before the connection
        // is closed, and the daemon is ended last.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (conn_) {
            dbus_connection_close(conn_);
            dbus_connection_unref(conn_);
        }
        if (pid_ > 0) kill(pid_, SIGTERM);
    }
    const std::string& address() const { return address_; }
    std::vector<Notice> notices() {
        std::lock_guard lock(mutex_);
        return notices_;
    }
    std::vector<std::uint32_t> closed() {
        std::lock_guard lock(mutex_);
        return closed_;
    }
    // Polls because CloseNotification gets no reply here, so nothing tells the test when it was
    // handled. It gives up after 200 rounds of 10 ms, about 2 s.
    bool WaitClosed(std::size_t n) {
        for (int i = 0; i < 200 && closed().size() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return closed().size() >= n;
    }

private:
    static std::string Trim(std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    }
    bool Fail(DBusError& err) {
        if (dbus_error_is_set(&err)) dbus_error_free(&err);
        return false;
    }
    void Serve() {
        while (!stop_) {
            // The 20 ms limit lets the loop notice stop_ on a silent bus. One read can bring
            // several messages, so the inner loop empties the queue.
            dbus_connection_read_write(conn_, 20);
            while (DBusMessage* m = dbus_connection_pop_message(conn_)) {
                if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "Notify")) {
                    const char *app = "", *icon = "", *title = "", *body = "";
                    dbus_uint32_t replaces = 0;
                    DBusMessageIter it;
                    // Follows the argument order of Notify: app name, replaced id, icon, summary,
                    // body; the rest is left unread. The strings point into the message, so they
                    // are copied into a Notice before it is released.
                    if (dbus_message_iter_init(m, &it)) {
                        dbus_message_iter_get_basic(&it, &app);
                        dbus_message_iter_next(&it);
                        dbus_message_iter_get_basic(&it, &replaces);
                        dbus_message_iter_next(&it);
                        dbus_message_iter_get_basic(&it, &icon);
                        dbus_message_iter_next(&it);
                        dbus_message_iter_get_basic(&it, &title);
                        dbus_message_iter_next(&it);
                        dbus_message_iter_get_basic(&it, &body);
                    }
                    dbus_uint32_t id = 0;
                    {
                        std::lock_guard lock(mutex_);
                        notices_.push_back({app, icon, title, body});
                        // Counted after the push, so the first notice gets 41 and the second 42;
                        // neither can be confused with the 0 that means nothing was shown.
                        id = static_cast<dbus_uint32_t>(40 + notices_.size());
                    }
                    DBusMessage* reply = dbus_message_new_method_return(m);
                    dbus_message_append_args(reply, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
                    dbus_connection_send(conn_, reply, nullptr);
                    dbus_message_unref(reply);
                } else if (dbus_message_is_method_call(m, "org.freedesktop.Notifications", "CloseNotification")) {
                    dbus_uint32_t id = 0;
                    dbus_message_get_args(m, nullptr, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
                    std::lock_guard lock(mutex_);
                    closed_.push_back(id);
                }
                dbus_message_unref(m);
            }
        }
    }

    std::string address_;
    int pid_ = 0;
    DBusConnection* conn_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Notice> notices_;
    std::vector<std::uint32_t> closed_;
};

class DesktopNoticeOnABus : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // TearDown still runs after a skip, and a service that was not started has nothing to
        // clean up.
        if (std::system("command -v dbus-daemon >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "dbus-daemon is not installed here; the desktop-notice test needs a private bus";
        ASSERT_TRUE(service.Start()) << "the private session bus did not start";
        engine::DesktopNotifier::SetEnabled(true);
        engine::DesktopNotifier::UseBusAddress(service.address());
    }
    void TearDown() override {
        engine::DesktopNotifier::UseBusAddress("");
        engine::DesktopNotifier::SetEnabled(false);
        EngineFixture::TearDown();
    }
    FakeNotificationService service;
};

TEST_F(DesktopNoticeOnABus, TheNoticeCarriesTheGamesNameIconTitleAndBody) {
    ASSERT_TRUE(engine::DesktopNotifier::Available());
    const std::string icon = engine::DesktopNotifier::GameIcon();
    ASSERT_EQ(icon.rfind("file://", 0), 0u) << icon;
    EXPECT_NE(icon.find("/Icons/orbitrun.svg"), std::string::npos) << icon;
    EXPECT_TRUE(engine::Files::Exists(icon.substr(7)));

    // A reminder whose time has come, shown by the scheduler as the game uses it.
    engine::INotificationScheduler::Channel channel;
    channel.id = "OrbitrunChanel";
    channel.name = "This is a game notification";
    engine::INotificationScheduler::Notification n;
    n.channelId = channel.id;
    n.title = "Energy is full";
    n.text = "Come back and fly";
    n.smallIcon = "icon_0";
    n.fireTime = std::chrono::system_clock::now() - std::chrono::seconds(1);
    std::uint32_t shownId = 0;
    {
        // The scope stands for one run of the game: the next instance can learn the id only from
        // the stored record.
        engine::LocalNotificationScheduler scheduler;
        scheduler.RegisterChannel(channel);
        scheduler.Schedule(n);
        scheduler.ShowDue();
        // No wait is needed, because the service records a notice before it sends the reply that
        // carries the id.
        const auto notices = service.notices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].app, engine::SystemInfo::ProductName());
        EXPECT_EQ(notices[0].icon, icon) << "the game's icon, not a phone resource's name";
        EXPECT_EQ(notices[0].title, "Energy is full");
        EXPECT_EQ(notices[0].body, "Come back and fly");
        shownId = engine::LocalNotificationScheduler::ReadRecord().back().value("desktopId", 0u);
        EXPECT_EQ(shownId, 41u) << "the desktop's id is kept";
    }
    // The next start takes the notice the last run left on the desktop off it again.
    engine::LocalNotificationScheduler nextStart;
    nextStart.DismissAll();
    ASSERT_TRUE(service.WaitClosed(1));
    EXPECT_EQ(service.closed(), std::vector<std::uint32_t>{shownId});
    // Once closed it is not closed again.
    engine::LocalNotificationScheduler later;
    later.DismissAll();
    // Nothing signals a message that does not come, so the test waits about five of the service's
    // 20 ms rounds before counting.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(service.closed().size(), 1u);
}

#endif

} // namespace
