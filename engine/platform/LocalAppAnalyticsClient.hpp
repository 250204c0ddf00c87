/*
 * Declares an app-analytics client that writes to an event file, plus accessors for inspecting its
 * state. Collection can be switched at any time and affects later calls alone; what was already
 * written stays.
 */
#pragma once

#include "engine/platform/EventFile.hpp"
#include "engine/platform/IAppAnalyticsClient.hpp"

#include <memory>

namespace engine {

/// Records events in "events-appanalytics.jsonl" while data collection is on.
class LocalAppAnalyticsClient : public IAppAnalyticsClient {
public:
    LocalAppAnalyticsClient();
    ~LocalAppAnalyticsClient() override;

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void LogEvent(const std::string& name, const Json& params) override;
    void SetCurrentScreen(const std::string& screenName, const std::string& screenClass) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;

    /// What the dependency check answers (tests).
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    bool collectionEnabled() const { return collection_; }
    const std::string& currentScreen() const { return screen_; }
    const EventFile& file() const { return file_; }

private:
    EventFile file_{"appanalytics"};
    // Collection starts on, so events logged before any call to SetAnalyticsCollectionEnabled are
    // recorded.
    bool collection_ = true;
    std::string screen_;
    // Posted callbacks watch this flag weakly; the destructor clears it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace engine
