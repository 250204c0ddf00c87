/*
 * Answers config values from three layers: defaults_, fetched_ and active_. Fetch reads the values
 * file into fetched_, where GetString does not look; Activate copies it to active_ and saves it
 * for the next run. GetString asks active_ first and then defaults_. SetDefaults, Fetch and
 * Activate do their work in tasks posted to the main thread, so their results show after the task
 * has run, not on return.
 */
#include "engine/platform/LocalRemoteConfigClient.hpp"

#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/JsonRead.hpp"
#include "engine/Log.hpp"
#include "engine/platform/MainThread.hpp"

#include <chrono>

namespace engine {
namespace {

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

LocalRemoteConfigClient::LocalRemoteConfigClient() = default;
// Posted tasks hold a weak reference to this flag. One that runs after the client is gone returns
// before touching this, and its done is not called.
LocalRemoteConfigClient::~LocalRemoteConfigClient() { *alive_ = false; }

void LocalRemoteConfigClient::SetDefaults(const std::map<std::string, std::string>& defaults,
                                          std::function<void()> done) {
    std::weak_ptr<bool> alive = alive_;
    MainThread::Post([this, alive, defaults, done = std::move(done)] {
        if (auto a = alive.lock(); !a || !*a) return;
        // Replaces the whole set; keys missing from the new map lose their default.
        defaults_ = defaults;
        if (done) done();
    });
}

void LocalRemoteConfigClient::Fetch(std::int64_t minCacheAgeSeconds, std::function<void(TaskOutcome)> done) {
    // Set at the call, not in the task, so Info shows Pending while the task waits.
    info_.lastFetchStatus = LastFetchStatus::Pending;
    std::weak_ptr<bool> alive = alive_;
    MainThread::Post([this, alive, minCacheAgeSeconds, done = std::move(done)] {
        if (auto a = alive.lock(); !a || !*a) return;
        const std::int64_t now = NowSeconds();
        // A young enough fetch is served from the cache instead of reading again.
        if (haveFetched_ && info_.fetchTime > 0 && now - info_.fetchTime < minCacheAgeSeconds) {
            // fetchTime is left as it was, so the age counts from the last real read. With a fetch
            // at 1000 and a minimum age of 60, a call at 1059 ends here and one at 1060 reads the
            // file.
            info_.lastFetchStatus = LastFetchStatus::Success;
            if (done) done(TaskOutcome::Completed);
            return;
        }
        const std::string path = Paths::AppDataFile(kFileName);
        std::map<std::string, std::string> values;
        bool ok = true;
        std::string readText, err;
        const auto read = Files::Read(path, readText, &err, kMaxJsonBytes);
        // A missing file leaves text empty but ok true, so the fetch succeeds with no values.
        // Activating that clears the active values and GetString falls back to the defaults.
        const std::optional<std::string> text =
            read == Files::ReadStatus::Ok ? std::optional<std::string>(std::move(readText)) : std::nullopt;
        if (read == Files::ReadStatus::TooLarge || read == Files::ReadStatus::Failed) {
            ok = false;
            if (!reportedBroken_) {
                reportedBroken_ = true;
                Log::Warning("remote config: " + path + " cannot be read (" + err + "); keeping the current values");
            }
        } else if (text) {
            auto j = ParseJson(*text, &err);
            if (!j || !j->is_object()) {
                ok = false;
                if (!reportedBroken_) {
                    reportedBroken_ = true;
                    Log::Warning("remote config: " + path + " is not a JSON object" +
                                 (err.empty() ? "" : " (" + err + ")") + "; keeping the current values");
                }
            } else {
                // Values are kept as text: a string without its quotes, other kinds as their JSON,
                // so true becomes "true" and 5 becomes "5".
                for (auto& [k, v] : j->items()) values[k] = v.is_string() ? v.get<std::string>() : v.dump();
            }
        }
        if (!ok) {
            // fetched_ and fetchTime stay untouched, so an earlier good fetch can still be
            // activated.
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = FetchFailureReason::Error;
            if (done) done(TaskOutcome::Faulted);
            return;
        }
        fetched_ = std::move(values);
        haveFetched_ = true;
        info_.lastFetchStatus = LastFetchStatus::Success;
        info_.fetchTime = now;
        info_.throttledEndTime = 0;
        // Called last, after info_ is up to date, so the callback can read the new state.
        if (done) done(TaskOutcome::Completed);
    });
}

void LocalRemoteConfigClient::Activate(std::function<void(bool changed)> done) {
    std::weak_ptr<bool> alive = alive_;
    MainThread::Post([this, alive, done = std::move(done)] {
        if (auto a = alive.lock(); !a || !*a) return;
        // Needed before the comparison, which would otherwise miss the values saved by an earlier
        // run; a load after the assignment would also put old values over the new ones.
        LoadActive();
        bool changed = haveFetched_ && fetched_ != active_;
        if (haveFetched_) active_ = fetched_;
        if (changed) SaveActive();
        if (done) done(changed);
    });
}

void LocalRemoteConfigClient::LoadActive() const {
    if (activeLoaded_) return;
    // Set before reading, so a missing or broken file is tried once and not at every GetString.
    activeLoaded_ = true;
    const std::string path = Paths::AppDataFile(kActiveFileName);
    std::string text, err;
    const auto read = Files::Read(path, text, &err, kMaxJsonBytes);
    if (read == Files::ReadStatus::Missing) return;
    if (read != Files::ReadStatus::Ok) {
        Log::Warning("remote config: " + path + " cannot be read (" + err + "); the cached values are ignored");
        return;
    }
    auto j = ParseJson(text, &err);
    if (!j || !j->is_object()) {
        Log::Warning("remote config: " + path + " is not a JSON object" + (err.empty() ? "" : " (" + err + ")") +
                     "; the cached values are ignored");
        return;
    }
    // The file is written with text values only; another kind is damage, and the key answers
    // as if never fetched.
    json::FileValues said(path);
    for (auto& [k, v] : j->items()) {
        if (v.is_string()) active_[k] = v.get<std::string>();
        else said.Say(k, json::Shown(v) + " where a text was expected; dropped");
    }
}

void LocalRemoteConfigClient::SaveActive() const {
    Json j = Json::object();
    for (const auto& [k, v] : active_) j[k] = v;
    const std::string path = Paths::AppDataFile(kActiveFileName);
    // If the write fails, this run goes on with the new values in memory.
    if (!Files::WriteAtomic(path, j.dump(2))) Log::Warning("remote config: could not write " + path);
}

std::string LocalRemoteConfigClient::GetString(const std::string& key) const {
    LoadActive();
    // An active value wins even when it is an empty text; a key in neither map also gives an empty
    // text.
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return {};
}

} // namespace engine
