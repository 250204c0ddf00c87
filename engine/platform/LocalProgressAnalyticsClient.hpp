#pragma once

#include "engine/platform/EventFile.hpp"
#include "engine/platform/IProgressAnalyticsClient.hpp"

namespace engine {

/// Records every event in "events-progressanalytics.jsonl".
class LocalProgressAnalyticsClient : public IProgressAnalyticsClient {
public:
    void Initialize(const std::string& gameKey, const std::string& secretKey) override;
    void NewDesignEvent(const std::string& eventId, std::optional<double> value) override;
    void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                             std::optional<int> score) override;
    void NewResourceEvent(ResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                          const std::string& itemId) override;
    void NewAdEvent(AdAction action, AdType adType, const std::string& adSdkName,
                    const std::string& adPlacement) override;

    bool initialized() const { return initialized_; }
    const EventFile& file() const { return file_; }

private:
    EventFile file_{"progressanalytics"};
    bool initialized_ = false;
};

} // namespace engine
