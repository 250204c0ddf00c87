/*
 * Rebuilds local reminders from the saved real-time timers when the app loses focus and cancels
 * the scheduled ones when it regains focus. OnCreate registers the instance and sets up the
 * channel; until that is done, focus changes have no effect. On focus loss CreateNotificationList
 * walks the table built by the constructor, asks RemainingSeconds how long a row still has to wait
 * and fills sendNotification, which ShowNotification then hands to the scheduler one by one.
 */
#include "services/NotificationManager.hpp"

#include "engine/Log.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ManagerRule.hpp"
#include "core/texts/LocalizationManager.hpp"

#include "engine/platform/Clients.hpp"

#include <cmath>

namespace {

// The values are positions in NotificationConfig: CreateNotificationList passes the array index as
// the group, so reordering the groups in the constructor without changing these would apply the
// wrong formula to a timer.
enum Group { kAliens = 0, kEnergy = 1, kDailyReward = 2 };

// The daily reward comes back nine hours after its day ends.
constexpr double kDailyRewardExtraSeconds = 32'400;

// The title and body are localization keys, not display text; CreateNotificationList looks them up
// when it makes a reminder.
engine::Json Row(const char* timer, const char* title, const char* body) {
    return engine::Json{{"timer", timer}, {"title", title}, {"body", body}};
}

} // namespace

NotificationManager::NotificationManager() {
    NotificationConfig = engine::Json::array({
        engine::Json::array(
            {Row("greenAlienRealTimer", "notificationTitleGreenAlienIsReady", "notificationBodyGreenAlienIsReady"),
             Row("turquoiseAlienRealTimer", "notificationTitleTurquoiseAlienIsReady",
                 "notificationBodyTurquoiseAlienIsReady"),
             Row("redAlienRealTimer", "notificationTitleRedAlienIsReady", "notificationBodyRedAlienIsReady"),
             Row("whiteAlienRealTimer", "notificationTitleWhiteAlienIsReady", "notificationBodyWhiteAlienIsReady")}),
        engine::Json::array(
            {Row("energyRealTimer", "notificationTitleEnergyFullTank", "notificationBodyEnergyFullTank")}),
        engine::Json::array({Row("dailyRewardRealTimer", "notificationTitleDailyReward", "notificationDailyReward")}),
    });
}

void NotificationManager::OnCreate() {
    // A rejected duplicate returns before the set-up, so its isInitialize stays false and
    // OnAppFocus does nothing for it.
    if (!RegisterManagerInstance(this, instance)) return;
    InitNotificationSystem();
}

void NotificationManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

engine::INotificationScheduler& NotificationManager::Scheduler() {
    return notificationScheduler ? *notificationScheduler : engine::Clients::Notifications();
}

void NotificationManager::InitNotificationSystem() {
    // The channel is registered once per object, but the clearing after this block runs on every
    // call, whether or not the channel was already there.
    if (!isInitialize) {
        engine::INotificationScheduler::Channel c;
        c.id = kChannelId;
        c.name = kChannelName;
        c.description = "Your aliens, your energy and your daily gift are waiting: come back and fly!";
        c.showsBadge = true;
        c.enableLights = true;
        c.enableVibration = true;
        c.vibrationPattern = {100, 500};
        c.importance = engine::INotificationScheduler::Importance::Default;
        c.style = engine::INotificationScheduler::NotificationStyle::Default;
        c.privacy = engine::INotificationScheduler::LockScreenVisibility::Public;
        Scheduler().RegisterChannel(c);
        isInitialize = true;
    }
    Scheduler().CancelAll();
    Scheduler().DismissAll();
}

std::optional<double> NotificationManager::RemainingSeconds(int group, const std::string& timerName) {
    // The entry is fetched only to learn whether the timer was saved; the times themselves come
    // from the calls below.
    const engine::Json* entry = UserDataManager::RealTimerGetUserData(timerName);
    if (!entry) return std::nullopt;
    const double toFinish = UserDataManager::RealTimerGetLeftTime(timerName);
    switch (group) {
        case kAliens: return toFinish - UserDataManager::RealTimerGetSpendTime(timerName);
        case kEnergy: {
            const double recovery = BalanceManager::GetEnergyRecoveryTime();
            // The running timer covers one missing unit and each further unit adds a full
            // recovery: with 300 s on the timer, 100 s spent, 3 units needed and 600 s per unit,
            // the wait is 300 + 600 * 2 - 100 = 1400 s.
            return toFinish + recovery * (UserDataManager::GetNeedEnergyCount() - 1) -
                   UserDataManager::RealTimerGetSpendTime(timerName);
        }
        case kDailyReward: return toFinish + kDailyRewardExtraSeconds;
        default: return std::nullopt;
    }
}

void NotificationManager::CreateNotificationList() {
    // Cleared before the array check, so a malformed table leaves no reminders from the previous
    // focus loss to be sent again.
    sendNotification.clear();
    if (!NotificationConfig.is_array()) return;
    const Clock::time_point at = now();
    for (std::size_t group = 0; group < NotificationConfig.size(); ++group) {
        if (group == kDailyReward && !UserDataManager::IsCurrentDailyChallengeActive()) continue;
        const engine::Json& rows = NotificationConfig[group];
        if (!rows.is_array()) continue;
        for (const engine::Json& row : rows) {
            if (!row.is_object()) continue;
            const std::string timer = SaveJson::Str(SaveJson::Get(row, "timer"));
            const std::optional<double> left = RemainingSeconds(static_cast<int>(group), timer);
            // Not finite: a broken save entry; such a moment can never be scheduled.
            if (!left || !std::isfinite(*left) || *left <= minDelay || *left > 1e9) continue;
            // The check above admits only finite waits of at most 1e9 s, about 31.7 years; as
            // nanoseconds that is 1e18, which still fits a signed 64-bit tick count, so the cast
            // cannot overflow on such a clock.
            const auto due = at + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*left));
            sendNotification.push_back(
                {due,
                 {LocalizationManager::GetLocalizedValue(SaveJson::Str(SaveJson::Get(row, "title"))),
                  LocalizationManager::GetLocalizedValue(SaveJson::Str(SaveJson::Get(row, "body")))}});
        }
    }
}

void NotificationManager::ShowNotification() {
    for (const auto& [time, record] : sendNotification) ShowNotificationAfterDelay(record.title, record.body, time);
}

void NotificationManager::ShowNotificationAfterDelay(const std::string& title, const std::string& body,
                                                     Clock::time_point time) {
    engine::INotificationScheduler::Notification n;
    n.title = title;
    n.text = body;
    n.fireTime = time;
    n.channelId = kChannelId;
    n.smallIcon = notificationIcon;
    Scheduler().Schedule(n);
}

void NotificationManager::OnAppFocus(bool focused) {
    if (!isInitialize) return;
    if (focused) {
        Scheduler().CancelAll();
        return;
    }
    // The list has to be rebuilt first, because ShowNotification sends whatever sendNotification
    // holds.
    CreateNotificationList();
    ShowNotification();
}

void NotificationManager::ShowRequestNotification() {
    engine::Log::Info("notifications: reminders need no permission here; nothing to ask");
}
