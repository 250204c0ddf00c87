/*
 * Declares an engine-analytics client that keeps its events on the device. Event calls answer at
 * once with a result code, while the data request answers through callbacks. Setting the public
 * result to something other than Ok lets a caller exercise its failure paths, and recording stops
 * for as long as it stays that way.
 */
#pragma once

#include "engine/platform/EventFile.hpp"
#include "engine/platform/IEngineAnalyticsClient.hpp"

#include <memory>

namespace engine {

/// Records every event in "events-engineanalytics.jsonl" and answers Ok (or the set result).
class LocalEngineAnalyticsClient : public IEngineAnalyticsClient {
public:
    LocalEngineAnalyticsClient();
    ~LocalEngineAnalyticsClient() override;

    AnalyticsResult LevelStart(const std::string& levelName, const Json& params) override;
    AnalyticsResult LevelComplete(const std::string& levelName, const Json& params) override;
    AnalyticsResult LevelFail(const std::string& levelName, const Json& params) override;
    AnalyticsResult FirstInteraction(const std::string& actionId, const Json& params) override;
    AnalyticsResult TutorialStart(const std::string& tutorialId, const Json& params) override;
    AnalyticsResult TutorialStep(int stepIndex, const std::string& tutorialId, const Json& params) override;
    AnalyticsResult StoreOpened(StoreType type, const Json& params) override;
    AnalyticsResult GameStart(const Json& params) override;
    AnalyticsResult AdStart(bool rewarded, const std::string& network, const std::string& placementId,
                            const Json& params) override;
    // The amount is recorded as passed; neither this call nor ItemSpent keeps a running balance.
    AnalyticsResult ItemAcquired(AcquisitionType currency, const std::string& transactionContext, float amount,
                                 const std::string& itemId, const Json& params) override;
    AnalyticsResult ItemSpent(AcquisitionType currency, const std::string& transactionContext, float amount,
                              const std::string& itemId, const Json& params) override;
    // The caller picks the event name freely, and no reserved name is rejected.
    AnalyticsResult CustomEvent(const std::string& name, const Json& params) override;
    /// Writes "personal-data.txt" (what this client keeps) and answers its file:// address.
    void RequestDataUrl(std::function<void(const std::string& url)> onSuccess,
                        std::function<void(const std::string& error)> onFailure) override;

    /// What every event answers (tests); events are recorded only when it is Ok.
    AnalyticsResult result = AnalyticsResult::Ok;
    // Read access for checking what was recorded; writing goes through Record.
    const EventFile& file() const { return file_; }

private:
    // Takes the event's own fields apart from the caller's, because the two are merged with
    // different priority.
    AnalyticsResult Record(const std::string& event, Json fixed, const Json& params);

    EventFile file_{"engineanalytics"};
    // Shared so that a queued data request can hold it weakly and notice that the client has been
    // destroyed.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace engine
