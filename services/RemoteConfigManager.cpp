#include "services/RemoteConfigManager.hpp"

#include "core/startup/ManagerRule.hpp"
#include "core/data/Utils.hpp"
#include "engine/Log.hpp"
#include "engine/platform/Clients.hpp"

#include <climits>
#include <ctime>
#include <vector>

namespace {

engine::IRemoteConfigClient& RemoteClient() { return engine::Clients::RemoteConfig(); }

// Unix seconds as the en-US culture writes a date and time (UTC): 2/13/2021 12:00:00 AM.
std::string FormatTime(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    if (!gmtime_r(&t, &tm)) return std::to_string(unixSeconds);
    const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d/%d/%d %d:%02d:%02d %s", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900, hour12,
                  tm.tm_min, tm.tm_sec, tm.tm_hour < 12 ? "AM" : "PM");
    return buf;
}

// Latest Unix second whose ticks still fit the time base comfortably (the year 9999).
constexpr std::int64_t kMaxUnixSeconds = 253402300799;

// Level counts past any the map holds, with room to switch a prompt off by a large value.
constexpr std::int64_t kMaxLevelCount = 100000;

// Why a remote value cannot stand in for its default; empty when it can.
std::string Problem(const engine::Json& obj, const std::string& key) {
    auto it = obj.find(key);
    if (it == obj.end()) return "missing";
    if (!it->is_number_integer()) return "not an integer";
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return "out of range";
    const std::int64_t v = it->get<std::int64_t>();
    if (key == RemoteConfigManager::kLifeExperimentTs) {
        if (v < -kMaxUnixSeconds || v > kMaxUnixSeconds) return "out of range";
    } else if (v < 0 || v > kMaxLevelCount) {
        // Level counts: a negative one would show the rate-us dialog or an ad after every level.
        return std::to_string(v) + " outside 0 .. " + std::to_string(kMaxLevelCount);
    }
    return {};
}

} // namespace

void RemoteConfigManager::OnCreate() {
    if (!RegisterManagerInstance(this, instance)) return;
    InitializeManager();
}

void RemoteConfigManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

engine::Json RemoteConfigManager::DefaultDynamicData() {
    engine::Json d = engine::Json::object();
    d[kInterstitialInitLevel] = 7;
    d[kInterstitialPeriodLevel] = 5;
    d[kRateUsInitLevel] = 9;
    d[kRateUsPeriodLevel] = 10;
    d[kLifeExperimentTs] = 1613174400; // 2021-02-13 00:00:00 UTC
    return d;
}

void RemoteConfigManager::InitializeManager() {
    dynamicData = DefaultDynamicData();
    defaults_ = {
        {kNeedUpdateKey, kDefaultVersion}, {kForceUpdateKey, kDefaultVersion}, {kDynamicDataKey, dynamicData.dump()}};
    RemoteClient().SetDefaults(defaults_);
    // The client takes the defaults a frame later; until then it answers nothing, or what an
    // earlier run activated, and the parse keeps the defaults for whatever is missing.
    UpdateDynamicData();
}

void RemoteConfigManager::UpdateDynamicData() {
    const engine::Json defaults = DefaultDynamicData();
    const std::string text = RemoteClient().GetString(kDynamicDataKey);
    if (text.empty()) {
        // The client holds no value yet (its defaults arrive later): the built-in ones stand.
        dynamicData = defaults;
        return;
    }
    // Report each broken value once, however often it is read again.
    auto report = [&](const std::string& line) {
        if (text == lastReportedText_) return;
        lastReportedText_ = text;
        engine::Log::Warning(line);
    };
    std::string err;
    auto parsed = engine::ParseJson(text, &err);
    if (!parsed || !parsed->is_object()) {
        dynamicData = defaults;
        report(std::string("remote config: \"") + kDynamicDataKey + "\" is not a JSON object" +
               (err.empty() ? "" : " (" + err + ")") + "; keeping the defaults");
        return;
    }
    engine::Json merged = std::move(*parsed);
    std::string problems;
    for (auto& [key, fallback] : defaults.items()) {
        const std::string why = Problem(merged, key);
        if (why.empty()) continue;
        problems += (problems.empty() ? "" : ", ") + key + " " + why;
        merged[key] = fallback;
    }
    dynamicData = std::move(merged);
    if (!problems.empty())
        report(std::string("remote config: \"") + kDynamicDataKey + "\" keeps the defaults of: " + problems);
}

std::shared_ptr<const RemoteConfigManager::FetchTask> RemoteConfigManager::FetchDataAsync() {
    Utils::PrintRelease("Fetching data...");
    auto task = std::make_shared<FetchTask>();
    engine::Ref<RemoteConfigManager> self(this);
    RemoteClient().Fetch(fetchDelay, [self, task](Client::TaskOutcome outcome) {
        task->outcome = outcome;
        if (auto* s = self.get()) s->ApplyRemoteConfigRuntime(outcome);
        task->isCompleted = true;
    });
    return task;
}

void RemoteConfigManager::ApplyRemoteConfigRuntime(Client::TaskOutcome outcome) {
    switch (outcome) {
        case Client::TaskOutcome::Canceled: Utils::PrintRelease("Fetch canceled."); break;
        case Client::TaskOutcome::Faulted: Utils::PrintRelease("Fetch encountered an error."); break;
        case Client::TaskOutcome::Completed: Utils::PrintRelease("Fetch completed successfully!"); break;
    }
    const Client::FetchInfo info = RemoteClient().Info();
    switch (info.lastFetchStatus) {
        case Client::LastFetchStatus::Success: {
            // Activation completes later; parse again then, so the new values reach the getters
            // whether the client activates at once or a frame later.
            engine::Ref<RemoteConfigManager> self(this);
            RemoteClient().Activate([self](bool) {
                if (auto* s = self.get()) s->UpdateDynamicData();
            });
            Utils::PrintRelease("Remote data loaded and ready (last fetch time ", FormatTime(info.fetchTime), ").");
            UpdateDynamicData();
            break;
        }
        case Client::LastFetchStatus::Failure:
            switch (info.lastFetchFailureReason) {
                case Client::FetchFailureReason::Throttled:
                    Utils::PrintRelease("Fetch throttled until ", FormatTime(info.throttledEndTime));
                    break;
                case Client::FetchFailureReason::Error: Utils::PrintRelease("Fetch failed for unknown reason"); break;
                case Client::FetchFailureReason::Invalid: break;
            }
            break;
        case Client::LastFetchStatus::Pending: Utils::PrintRelease("Latest Fetch call still pending."); break;
    }
}

std::int64_t RemoteConfigManager::GetInt(const char* key) const {
    // `dynamicData` is public; a value put there by hand is checked like a remote one.
    if (Problem(dynamicData, key).empty()) return dynamicData[key].get<std::int64_t>();
    return DefaultDynamicData()[key].get<std::int64_t>();
}

int RemoteConfigManager::GetInterstitialInitLevel() const { return static_cast<int>(GetInt(kInterstitialInitLevel)); }
int RemoteConfigManager::GetInterstitialPeriodLevel() const {
    return static_cast<int>(GetInt(kInterstitialPeriodLevel));
}
int RemoteConfigManager::GetRateUsInitLevel() const { return static_cast<int>(GetInt(kRateUsInitLevel)); }
int RemoteConfigManager::GetRateUsPeriodLevel() const { return static_cast<int>(GetInt(kRateUsPeriodLevel)); }

std::optional<int> RemoteConfigManager::GetDynamicInt(const std::string& key) const {
    for (const char* k : {kInterstitialInitLevel, kInterstitialPeriodLevel, kRateUsInitLevel, kRateUsPeriodLevel})
        if (key == k) return static_cast<int>(GetInt(k));
    return std::nullopt;
}

std::int64_t RemoteConfigManager::GetStartLifeExperimentTime() const {
    return GetInt(kLifeExperimentTs) * Utils::TicksPerSecond - Utils::referenceTimeSpan;
}

std::string RemoteConfigManager::GetStringValue(const std::string& key) const {
    std::string value = RemoteClient().GetString(key);
    if (!value.empty()) return value;
    auto it = defaults_.find(key);
    return it == defaults_.end() ? std::string() : it->second;
}
