#include "engine/platform/LocalNotificationScheduler.hpp"

#include "engine/Files.hpp"
#include "engine/Log.hpp"

#include <ctime>

namespace engine {
namespace {

const char* Name(INotificationScheduler::Importance i) {
    switch (i) {
        case INotificationScheduler::Importance::Low: return "Low";
        case INotificationScheduler::Importance::Default: return "Default";
        case INotificationScheduler::Importance::High: return "High";
    }
    return "?";
}

const char* Name(INotificationScheduler::LockScreenVisibility v) {
    switch (v) {
        case INotificationScheduler::LockScreenVisibility::Secret: return "Secret";
        case INotificationScheduler::LockScreenVisibility::Private: return "Private";
        case INotificationScheduler::LockScreenVisibility::Public: return "Public";
    }
    return "?";
}

std::string LocalIso(std::chrono::system_clock::time_point t) {
    std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

Json EntryJson(int id, const INotificationScheduler::Notification& n) {
    return Json{
        {"id", id},
        {"title", n.title},
        {"text", n.text},
        {"fireTime", LocalIso(n.fireTime)},
        {"fireTimeUnix", std::chrono::duration_cast<std::chrono::seconds>(n.fireTime.time_since_epoch()).count()},
        {"channel", n.channelId},
        {"smallIcon", n.smallIcon},
        {"largeIcon", n.largeIcon}};
}

} // namespace

void LocalNotificationScheduler::RegisterChannel(const Channel& channel) {
    channels_[channel.id] = channel;
    Save();
}

int LocalNotificationScheduler::Schedule(const Notification& notification) {
    if (!channels_.count(notification.channelId)) {
        Log::Warning("notifications: unknown channel " + notification.channelId + "; not scheduled");
        return -1;
    }
    MoveDue();
    int id = nextId_++;
    scheduled_.push_back({id, notification});
    Save();
    return id;
}

void LocalNotificationScheduler::CancelAll() {
    MoveDue();
    scheduled_.clear();
    Save();
}

void LocalNotificationScheduler::DismissAll() {
    MoveDue();
    shown_.clear();
    Save();
}

void LocalNotificationScheduler::MoveDue() {
    const auto now = std::chrono::system_clock::now();
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (it->n.fireTime <= now) {
            shown_.push_back(std::move(*it));
            it = scheduled_.erase(it);
        } else {
            ++it;
        }
    }
}

Json LocalNotificationScheduler::Document() const {
    Json doc = Json::object();
    Json channels = Json::array();
    for (const auto& [id, c] : channels_) {
        channels.push_back(Json{{"id", c.id},
                                {"name", c.name},
                                {"description", c.description},
                                {"showsBadge", c.showsBadge},
                                {"enableLights", c.enableLights},
                                {"enableVibration", c.enableVibration},
                                {"vibrationPattern", c.vibrationPattern},
                                {"importance", Name(c.importance)},
                                {"style", c.style == NotificationStyle::Default ? "Default" : "BigText"},
                                {"privacy", Name(c.privacy)}});
    }
    doc["channels"] = channels;
    Json scheduled = Json::array(), shown = Json::array();
    for (const auto& e : scheduled_) scheduled.push_back(EntryJson(e.id, e.n));
    for (const auto& e : shown_) shown.push_back(EntryJson(e.id, e.n));
    doc["scheduled"] = scheduled;
    doc["shown"] = shown;
    return doc;
}

void LocalNotificationScheduler::Save() const {
    Files::WriteAtomic(Paths::AppDataFile(kFileName), PrettyJson(Document()));
}

} // namespace engine
