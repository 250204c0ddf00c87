/*
 * Declares an app-events client whose recording is gated by an initialised flag. The flag rises in
 * a posted task, so callers should log from onComplete or check IsInitialized first.
 */
#pragma once

#include "engine/platform/EventFile.hpp"
#include "engine/platform/IAppEventsClient.hpp"

#include <memory>

namespace engine {

/// Records app events in "events-appevents.jsonl" once initialised.
class LocalAppEventsClient : public IAppEventsClient {
public:
    LocalAppEventsClient();
    ~LocalAppEventsClient() override;

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onComplete) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum, const Json& params) override;

    const EventFile& file() const { return file_; }

private:
    EventFile file_{"appevents"};
    // Nothing in this class sets it back to false.
    bool initialized_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace engine
