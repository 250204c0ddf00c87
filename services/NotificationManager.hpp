#pragma once

#include "engine/Component.hpp"
#include "engine/Json.hpp"
#include "engine/platform/INotificationScheduler.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// Turns the running real-time timers into local reminders: when the app loses focus each
/// charged alien, the full energy gauge and the daily reward get a reminder when they lie more
/// than a minute ahead; when it regains focus every scheduled reminder is cancelled.
class NotificationManager : public engine::Component {
public:
    using Clock = std::chrono::system_clock;
    struct NotificationRecord {
        std::string title;
        std::string body;
    };

    static inline NotificationManager* instance = nullptr;
    static inline const std::string kChannelId = "OrbitrunChanel";
    static inline const std::string kChannelName = "This is a game notification";
    /// The small icon of every reminder: a desktop icon name, no picture of the game.
    static inline const std::string notificationIcon = "icon_0";

    /// The scheduler; the engine's current one unless a test sets its own.
    engine::INotificationScheduler* notificationScheduler = nullptr;
    /// A reminder must lie strictly more than this far ahead (seconds).
    float minDelay = 60.f;
    bool isInitialize = false;
    /// The reminders of the last focus loss in the order they were made, each under its
    /// delivery time; two due at the same instant are both kept.
    std::vector<std::pair<Clock::time_point, NotificationRecord>> sendNotification;
    /// The reminder table: groups of {"timer", "title", "body"} rows (aliens, energy, daily reward).
    engine::Json NotificationConfig;

    NotificationManager();
    void OnCreate() override;
    void OnDestroy() override;
    void OnAppFocus(bool focused) override;

    void InitNotificationSystem();
    void CreateNotificationList();
    void ShowNotification();
    void ShowNotificationAfterDelay(const std::string& title, const std::string& body, Clock::time_point time);
    // No permission request is needed on this platform.
    /// The map's request at its furthest button "rateUs"."checkNotification": reminders need no
    /// permission on this platform, so it only says so in the log.
    void ShowRequestNotification();
    void ShowRequest() {}
    bool CheckAuthorizedSettings() const { return true; }

    /// Seconds until the row's moment, or nothing without a saved timer entry (group: 0 an
    /// alien, 1 the energy, 2 the daily reward).
    static std::optional<double> RemainingSeconds(int group, const std::string& timerName);
    /// The wall clock the delivery times count from (tests set it).
    static inline std::function<Clock::time_point()> now = [] { return Clock::now(); };

private:
    engine::INotificationScheduler& Scheduler();
};
