#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace engine {

/// Local notifications: channels, then notifications scheduled on a channel.
class INotificationScheduler {
public:
    enum class Importance { Low, Default, High };
    enum class NotificationStyle { Default, BigText };
    enum class LockScreenVisibility { Secret, Private, Public };

    struct Channel {
        std::string id;
        std::string name;
        std::string description;
        bool showsBadge = true;
        bool enableLights = false;
        bool enableVibration = false;
        std::vector<int> vibrationPattern; ///< milliseconds
        Importance importance = Importance::Default;
        NotificationStyle style = NotificationStyle::Default;
        LockScreenVisibility privacy = LockScreenVisibility::Public;
    };

    struct Notification {
        std::string title;
        std::string text;
        std::chrono::system_clock::time_point fireTime;
        std::string channelId;
        std::string smallIcon;
        std::string largeIcon;
    };

    virtual ~INotificationScheduler() = default;

    virtual void RegisterChannel(const Channel& channel) = 0;
    /// Schedules a notification; returns its id, or -1 when its channel is not registered.
    virtual int Schedule(const Notification& notification) = 0;
    virtual void CancelAll() = 0;  ///< every notification still to come
    virtual void DismissAll() = 0; ///< every notification already shown
};

} // namespace engine
