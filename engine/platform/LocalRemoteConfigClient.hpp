#pragma once

#include "engine/platform/IRemoteConfigClient.hpp"

#include <memory>

namespace engine {

/// Remote values from an optional "remote-config.json" object in the app-data folder, read at
/// fetch time. No file: an empty successful fetch. A broken file: logged once, the fetch
/// faults and the current values stay. Activated values are kept in "remote-config-active.json"
/// beside it and answered from the first read of the next run, before any fetch.
class LocalRemoteConfigClient : public IRemoteConfigClient {
public:
    static constexpr const char* kFileName = "remote-config.json";
    static constexpr const char* kActiveFileName = "remote-config-active.json";

    LocalRemoteConfigClient();
    ~LocalRemoteConfigClient() override;

    void SetDefaults(const std::map<std::string, std::string>& defaults, std::function<void()> done) override;
    void Fetch(std::int64_t minCacheAgeSeconds, std::function<void(TaskOutcome)> done) override;
    void Activate(std::function<void(bool changed)> done) override;
    std::string GetString(const std::string& key) const override;
    FetchInfo Info() const override { return info_; }

private:
    /// Reads the values an earlier run activated, once; a broken file is logged and ignored.
    void LoadActive() const;
    void SaveActive() const;

    std::map<std::string, std::string> defaults_, fetched_;
    mutable std::map<std::string, std::string> active_;
    mutable bool activeLoaded_ = false;
    bool haveFetched_ = false;
    FetchInfo info_;
    bool reportedBroken_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace engine
