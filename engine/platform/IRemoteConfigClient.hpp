#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace engine {

/// Remote configuration: defaults, a fetch with a minimum cache age, activation, string values.
/// Every completion runs on the main thread a frame or more later.
class IRemoteConfigClient {
public:
    /// How the fetch task ended.
    enum class TaskOutcome { Completed, Faulted, Canceled };
    enum class LastFetchStatus { Success, Failure, Pending };
    enum class FetchFailureReason { Invalid, Throttled, Error };

    struct FetchInfo {
        LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
        FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
        std::int64_t throttledEndTime = 0; ///< Unix seconds; 0 when not throttled
        std::int64_t fetchTime = 0;        ///< Unix seconds of the last successful fetch; 0 before
    };

    virtual ~IRemoteConfigClient() = default;

    virtual void SetDefaults(const std::map<std::string, std::string>& defaults, std::function<void()> done = {}) = 0;
    /// Fetches unless the last successful fetch is younger than `minCacheAgeSeconds`.
    virtual void Fetch(std::int64_t minCacheAgeSeconds, std::function<void(TaskOutcome)> done) = 0;
    /// Makes the fetched values current; `done(true)` when anything changed.
    virtual void Activate(std::function<void(bool changed)> done = {}) = 0;
    /// The activated value, else the default, else "".
    virtual std::string GetString(const std::string& key) const = 0;
    virtual FetchInfo Info() const = 0;
};

} // namespace engine
