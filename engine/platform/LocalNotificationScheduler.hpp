#pragma once

#include "engine/Json.hpp"
#include "engine/platform/INotificationScheduler.hpp"

#include <map>

namespace engine {

/// Keeps the channels and the schedule in "notifications.json" in the app-data folder:
/// {"channels": [...], "scheduled": [...], "shown": [...]}. A notification whose time has come
/// moves from "scheduled" to "shown" at the next change.
class LocalNotificationScheduler : public INotificationScheduler {
public:
    static constexpr const char* kFileName = "notifications.json";

    void RegisterChannel(const Channel& channel) override;
    int Schedule(const Notification& notification) override;
    void CancelAll() override;
    void DismissAll() override;

    /// The recorded document (what the file holds).
    Json Document() const;
    std::size_t scheduledCount() const { return scheduled_.size(); }

private:
    struct Entry {
        int id;
        Notification n;
    };
    void MoveDue();
    void Save() const;

    std::map<std::string, Channel> channels_;
    std::vector<Entry> scheduled_, shown_;
    int nextId_ = 1;
};

} // namespace engine
