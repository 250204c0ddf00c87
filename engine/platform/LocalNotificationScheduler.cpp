/*
 * Holds reminders in memory and in an appended record, and puts them on the desktop once their
 * time has come. A channel must be registered before Schedule accepts a reminder for it; the
 * reminder then waits in scheduled_ until ShowDue, run by a main-thread ticker, moves it to
 * shown_. Schedule, CancelAll and DismissAll run ShowDue first, so what is already due counts as
 * shown before they act. Record writes every change as one JSON line, and DismissAll replays those
 * lines to learn which desktop notices are still open.
 */
#include "engine/platform/LocalNotificationScheduler.hpp"

#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/platform/DesktopNotifier.hpp"
#include "engine/platform/MainThread.hpp"
#include "engine/platform/SystemInfo.hpp"

#include <ctime>
#include <map>
#include <sstream>

namespace engine {
namespace {

const char* Name(INotificationScheduler::Importance i) {
    switch (i) {
        case INotificationScheduler::Importance::Low: return "Low";
        case INotificationScheduler::Importance::Default: return "Default";
        case INotificationScheduler::Importance::High: return "High";
    }
    // Reached when a number outside the enumerators was cast to the enum; the record still gets a
    // text.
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

// Local wall-clock time without a zone offset, so one text can stand for two moments when the
// clocks go back; the "fireTimeUnix" that EntryJson writes beside it is unambiguous.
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

Json ChannelJson(const INotificationScheduler::Channel& c) {
    return Json{{"id", c.id},
                {"name", c.name},
                {"description", c.description},
                {"showsBadge", c.showsBadge},
                {"enableLights", c.enableLights},
                {"enableVibration", c.enableVibration},
                {"vibrationPattern", c.vibrationPattern},
                {"importance", Name(c.importance)},
                {"style", c.style == INotificationScheduler::NotificationStyle::Default ? "Default" : "BigText"},
                {"privacy", Name(c.privacy)}};
}

// The notice names the game's own icon: the small icon's name is a phone resource that no
// desktop icon theme has.
std::uint32_t ShowOnDesktop(const INotificationScheduler::Notification& n) {
    return DesktopNotifier::Show(SystemInfo::ProductName(), n.title, n.text, DesktopNotifier::GameIcon());
}

void CloseOnDesktop(std::uint32_t id) { DesktopNotifier::Close(id); }

} // namespace

LocalNotificationScheduler::LocalNotificationScheduler() : presenter_(ShowOnDesktop), closer_(CloseOnDesktop) {
    // The ticker holds a bare this, so the destructor has to remove it before the object goes.
    ticker_ = MainThread::AddTicker([this] { ShowDue(); });
}

LocalNotificationScheduler::~LocalNotificationScheduler() { MainThread::RemoveTicker(ticker_); }

// The two must agree on ids: DismissAll hands the closer the ids found in the record, whichever
// presenter gave them. Each falls back on its own, so a custom presenter passed alone is paired
// with the desktop's closer.
void LocalNotificationScheduler::SetPresenter(Presenter presenter, Closer closer) {
    presenter_ = presenter ? std::move(presenter) : Presenter(ShowOnDesktop);
    closer_ = closer ? std::move(closer) : Closer(CloseOnDesktop);
}

void LocalNotificationScheduler::RegisterChannel(const Channel& channel) {
    channels_[channel.id] = channel;
    Record("channel", ChannelJson(channel));
}

// An unregistered channel gives -1 and uses up no id. Ids start from 1 in each scheduler, so the
// record of several runs can hold the same id more than once.
int LocalNotificationScheduler::Schedule(const Notification& notification) {
    if (!channels_.count(notification.channelId)) {
        Log::Warning("notifications: unknown channel " + notification.channelId + "; not scheduled");
        return -1;
    }
    // Runs before the new entry is added, so a reminder whose time has already passed is shown by
    // the next ShowDue, after the caller has its id.
    ShowDue();
    int id = nextId_++;
    scheduled_.push_back({id, notification});
    Record("scheduled", EntryJson(id, notification));
    return id;
}

void LocalNotificationScheduler::CancelAll() {
    // A reminder already due is shown and stays out of the cancelled ones, even if no tick has
    // come since its time.
    ShowDue();
    for (const auto& e : scheduled_) Record("cancelled", Json{{"id", e.id}, {"title", e.n.title}});
    scheduled_.clear();
}

void LocalNotificationScheduler::DismissAll() {
    ShowDue();
    // What an earlier run put on the desktop and nothing has taken off since.
    std::map<std::uint32_t, std::string> onDesktop;
    // Replays the record in order: "shown" adds a desktop id and "dismissed" takes it away. Shown
    // 7, shown 8, dismissed 7 leaves 8 to be closed.
    for (const Json& line : ReadRecord()) {
        const Json* event = line.contains("event") ? &line["event"] : nullptr;
        const Json* desk = line.contains("desktopId") ? &line["desktopId"] : nullptr;
        if (!event || !event->is_string() || !desk || !desk->is_number_unsigned()) continue;
        const auto id = desk->get<std::uint32_t>();
        const std::string title =
            line.contains("title") && line["title"].is_string() ? line["title"].get<std::string>() : "";
        if (*event == "shown") onDesktop[id] = title;
        else if (*event == "dismissed") onDesktop.erase(id);
    }
    // Reminders without a desktop id are absent from the replay, so their dismissal is recorded
    // from memory; the others are handled by the next loop and would be recorded twice here.
    for (const auto& e : shown_)
        if (e.desktopId == 0) Record("dismissed", Json{{"id", e.id}, {"title", e.n.title}});
    for (const auto& [id, title] : onDesktop) {
        if (closer_) closer_(id);
        // This line makes a later DismissAll, in this run or another, leave the id alone.
        Record("dismissed", Json{{"desktopId", id}, {"title", title}});
    }
    shown_.clear();
}

void LocalNotificationScheduler::ShowDue() {
    if (scheduled_.empty()) return;
    // One moment serves the whole pass. Due reminders are shown in the order they were scheduled,
    // not by fire time.
    const auto now = std::chrono::system_clock::now();
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (it->n.fireTime <= now) {
            // Moved out first because erase destroys the element; erase then gives the next
            // position, so the loop must not advance as well.
            Entry e = std::move(*it);
            it = scheduled_.erase(it);
            if (presenter_) e.desktopId = presenter_(e.n);
            Json shown{{"id", e.id}, {"title", e.n.title}};
            // Left out when nothing reached the desktop; DismissAll takes a line with this field
            // as a notice to close.
            if (e.desktopId != 0) shown["desktopId"] = e.desktopId;
            Record("shown", shown);
            shown_.push_back(std::move(e));
            // Only the latest shown stay to be dismissed: a game left running keeps no history.
            if (shown_.size() > kMaxShown) shown_.erase(shown_.begin());
        } else {
            ++it;
        }
    }
}

Json LocalNotificationScheduler::Document() const {
    Json doc = Json::object();
    Json channels = Json::array();
    for (const auto& [id, c] : channels_) channels.push_back(ChannelJson(c));
    doc["channels"] = channels;
    // Built as arrays so that an empty list is written as [] and not null.
    Json scheduled = Json::array(), shown = Json::array();
    for (const auto& e : scheduled_) scheduled.push_back(EntryJson(e.id, e.n));
    for (const auto& e : shown_) shown.push_back(EntryJson(e.id, e.n));
    doc["scheduled"] = scheduled;
    doc["shown"] = shown;
    return doc;
}

void LocalNotificationScheduler::Record(const std::string& event, Json fields) {
    Json line = Json::object();
    line["event"] = event;
    line["at"] = LocalIso(std::chrono::system_clock::now());
    // Copied last, so a field named "event" or "at" would replace the value set above.
    for (auto& [k, v] : fields.items()) line[k] = v;
    // Every start and every focus change adds lines; a long-lived install keeps the newest parts.
    record_.Append(Paths::AppDataFile(kFileName), line.dump(-1, ' ', false, Json::error_handler_t::replace));
}

Json LocalNotificationScheduler::ReadRecord() {
    Json all = Json::array();
    std::istringstream in(AppendedFile::ReadAll(Paths::AppDataFile(kFileName)));
    std::string line;
    while (std::getline(in, line)) {
        if (auto j = ParseJson(line); j && j->is_object()) all.push_back(std::move(*j));
    }
    return all;
}

} // namespace engine
