#pragma once

#include "engine/Component.hpp"
#include "engine/Json.hpp"
#include "engine/platform/IRemoteConfigClient.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

/// Values the operators can change without a build: the two version texts of the update check
/// and "dynamic_data", a JSON object with the interstitial and rate-us pacing and the start of
/// the lives experiment. Hands the client the defaults at creation; the event gateway asks for
/// the one fetch of a run once app analytics has started.
class RemoteConfigManager : public engine::Component {
public:
    using Client = engine::IRemoteConfigClient;

    static constexpr const char* kNeedUpdateKey = "need_update";
    static constexpr const char* kForceUpdateKey = "forse_update";
    static constexpr const char* kDynamicDataKey = "dynamic_data";
    static constexpr const char* kInterstitialInitLevel = "interstitialInitLevel";
    static constexpr const char* kInterstitialPeriodLevel = "interstitialPeriodLevel";
    static constexpr const char* kRateUsInitLevel = "rateUsInitLevel";
    static constexpr const char* kRateUsPeriodLevel = "rateUsPeriodLevel";
    static constexpr const char* kLifeExperimentTs = "lifeExperementTs";
    static constexpr const char* kDefaultVersion = "1.0.0";
    /// Minimum cache age of a fetch: 10 h 10 min 10 s.
    static constexpr std::int64_t kFetchDelaySeconds = 10 * 3600 + 10 * 60 + 10;

    /// How the one fetch went; complete once its completion has run on the main thread.
    struct FetchTask {
        bool isCompleted = false;
        Client::TaskOutcome outcome = Client::TaskOutcome::Canceled;
    };

    static inline RemoteConfigManager* instance = nullptr;
    /// The current "dynamic_data": every key of the defaults, each either the remote integer or
    /// its default.
    engine::Json dynamicData = engine::Json::object();
    std::int64_t fetchDelay = kFetchDelaySeconds;

    /// Registers as instance (a second one removes its object), survives scene loads, sets up.
    void OnCreate() override;
    void OnDestroy() override;
    /// Builds the defaults, hands them to the client and parses "dynamic_data" at once.
    void InitializeManager();
    /// Replaces `dynamicData` with the client's current "dynamic_data"; a broken text, a
    /// missing key or a non-integer value keeps that key's default, with one log line.
    void UpdateDynamicData();
    /// Logs "Fetching data..." and fetches with the minimum cache age; the completion runs
    /// `ApplyRemoteConfigRuntime` on the main thread.
    std::shared_ptr<const FetchTask> FetchDataAsync();
    /// The fetch's completion: log lines, then activation on success.
    void ApplyRemoteConfigRuntime(Client::TaskOutcome outcome);

    int GetInterstitialInitLevel() const;
    int GetInterstitialPeriodLevel() const;
    int GetRateUsInitLevel() const;
    int GetRateUsPeriodLevel() const;
    /// A pacing value of "dynamic_data" by key (remote or default); none for a key it lacks.
    std::optional<int> GetDynamicInt(const std::string& key) const;
    /// The lives experiment's start on the game's time base, in 100-ns ticks.
    std::int64_t GetStartLifeExperimentTime() const;

    /// The current text of a remote key; the built-in default while the client has none.
    std::string GetStringValue(const std::string& key) const;
    const std::map<std::string, std::string>& defaults() const { return defaults_; }
    /// The built-in "dynamic_data" object.
    static engine::Json DefaultDynamicData();

private:
    std::int64_t GetInt(const char* key) const;

    std::map<std::string, std::string> defaults_;
    /// The last broken text reported, so the same value is not reported again.
    std::string lastReportedText_;
};
