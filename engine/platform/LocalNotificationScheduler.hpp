#pragma once

#include "engine/Json.hpp"
#include "engine/platform/AppendedFile.hpp"
#include "engine/platform/INotificationScheduler.hpp"

#include <cstdint>
#include <functional>
#include <map>

namespace engine {

/// The desktop cannot wake a closed game, so reminders are kept here: every change is a line
/// appended to "notifications.jsonl" in the app-data folder ({"event": "channel" | "scheduled" |
/// "cancelled" | "shown" | "dismissed", ...}), and while the game runs a reminder whose time has
/// come is shown through the presenter (the desktop's notification service by default, with
/// the game's icon). A shown notice's desktop id is kept in its "shown" line, so DismissAll also
/// takes off the desktop what an earlier run left there.
class LocalNotificationScheduler : public INotificationScheduler {
public:
    static constexpr const char* kFileName = "notifications.jsonl";
    /// Past this size the record moves to "notifications.jsonl.1", the older parts one number up.
    static constexpr std::uintmax_t kMaxBytes = 1u << 20;
    /// Shown reminders kept to be dismissed.
    static constexpr std::size_t kMaxShown = 64;
    /// Puts a notice on the desktop; answers the desktop's id for it (0: none shown).
    using Presenter = std::function<std::uint32_t(const Notification&)>;
    /// Takes a notice off the desktop by that id.
    using Closer = std::function<void(std::uint32_t)>;

    LocalNotificationScheduler();
    ~LocalNotificationScheduler() override;
    LocalNotificationScheduler(const LocalNotificationScheduler&) = delete;
    LocalNotificationScheduler& operator=(const LocalNotificationScheduler&) = delete;

    void RegisterChannel(const Channel& channel) override;
    int Schedule(const Notification& notification) override;
    void CancelAll() override;
    void DismissAll() override;

    /// Shows the reminders whose time has come (the main loop calls it every frame).
    void ShowDue();
    /// Replaces the presenter and the closer; empty ones restore the desktop's.
    void SetPresenter(Presenter presenter, Closer closer = {});

    /// What is registered, still to come and shown: {"channels", "scheduled", "shown"}.
    Json Document() const;
    /// Every line of the record and its rotated parts in order (tests, developer tools); broken
    /// lines skipped.
    static Json ReadRecord();
    std::size_t scheduledCount() const { return scheduled_.size(); }

private:
    struct Entry {
        int id;
        Notification n;
        std::uint32_t desktopId = 0;
    };
    void Record(const std::string& event, Json fields);

    std::map<std::string, Channel> channels_;
    std::vector<Entry> scheduled_, shown_;
    int nextId_ = 1;
    int ticker_ = 0;
    Presenter presenter_;
    Closer closer_;
    AppendedFile record_{"notifications", kMaxBytes};
};

} // namespace engine
