/*
 * Turns typed engine-analytics calls into named JSON records in a local event file. The event
 * methods build their own fields and hand them to Record, which checks the preset result, merges
 * in the caller's parameters and appends the line. RequestDataUrl stands apart: it ignores that
 * result and answers later from the main-thread queue with the address of a small text page.
 */
#include "engine/platform/LocalEngineAnalyticsClient.hpp"

#include "engine/Files.hpp"
#include "engine/platform/MainThread.hpp"

namespace engine {
namespace {

// Whatever is not Soft is written as "premium". ItemAcquired and ItemSpent share this helper, so
// both use the same spelling.
const char* Currency(IEngineAnalyticsClient::AcquisitionType t) {
    return t == IEngineAnalyticsClient::AcquisitionType::Soft ? "soft" : "premium";
}

} // namespace

LocalEngineAnalyticsClient::LocalEngineAnalyticsClient() = default;
// Clearing the flag keeps a data request that is still queued from using the destroyed client.
LocalEngineAnalyticsClient::~LocalEngineAnalyticsClient() { *alive_ = false; }

// The shared path of the event methods. A result other than Ok is returned before anything is
// merged or written, so a simulated failure leaves no trace in the file.
IEngineAnalyticsClient::AnalyticsResult LocalEngineAnalyticsClient::Record(const std::string& event, Json fixed,
                                                                           const Json& params) {
    if (result != AnalyticsResult::Ok) return result;
    // Custom parameters go beside the event's own fields; the own fields win on a clash.
    Json p = params.is_object() ? params : Json::object();
    // Copying the event's fields last is what lets them win. LevelStart("intro") with parameters
    // {"level_name": "x", "tries": 2} is recorded with level_name "intro" and tries 2.
    for (auto& [k, v] : fixed.items()) p[k] = v;
    file_.Append(event, p);
    return AnalyticsResult::Ok;
}

IEngineAnalyticsClient::AnalyticsResult LocalEngineAnalyticsClient::LevelStart(const std::string& levelName,
                                                                               const Json& params) {
    // The three level events share the key level_name, so records of one level can be matched
    // across start, complete and fail.
    return Record("level_start", Json{{"level_name", levelName}}, params);
}
IEngineAnalyticsClient::AnalyticsResult LocalEngineAnalyticsClient::LevelComplete(const std::string& levelName,
                                                                                  const Json& params) {
    return Record("level_complete", Json{{"level_name", levelName}}, params);
}
IEngineAnalyticsClient::AnalyticsResult LocalEngineAnalyticsClient::LevelFail(const std::string& levelName,
                                                                              const Json& params) {
    return Record("level_fail", Json{{"level_name", levelName}}, params);
}
IEngineAnalyticsClient::AnalyticsResult LocalEngineAnalyticsClient::FirstInteraction(const std::string& actionId,
                                                                                     const Json& params) {
    return Record("first_interaction", Json{{"action_id", actionId}}, params);
}
IEngineAnalyticsClient::AnalyticsResult LocalEngineAnalyticsClient::TutorialStart(const std::string& tutorialId,
                                                                                  const Json& params) {
    return Record("tutorial_start", Json{{"tutorial_id", tutorialId}}, params);
}
IEngineAnalyticsClient::AnalyticsResult
LocalEngineAnalyticsClient::TutorialStep(int stepIndex, const std::string& tutorialId, const Json& params) {
    // The index is written as given, with no range check and no memory of earlier steps.
    return Record("tutorial_step", Json{{"step_index", stepIndex}, {"tutorial_id", tutorialId}}, params);
}
IEngineAnalyticsClient::AnalyticsResult LocalEngineAnalyticsClient::StoreOpened(StoreType type, const Json& params) {
    // The store type is spelled out here because Currency takes a different enum; the two sets of
    // words should stay alike.
    return Record("store_opened", Json{{"type", type == StoreType::Soft ? "soft" : "premium"}}, params);
}
IEngineAnalyticsClient::AnalyticsResult LocalEngineAnalyticsClient::GameStart(const Json& params) {
    // With an empty object as the fixed part, nothing overrides the caller's parameters.
    return Record("game_start", Json::object(), params);
}
IEngineAnalyticsClient::AnalyticsResult LocalEngineAnalyticsClient::AdStart(bool rewarded, const std::string& network,
                                                                            const std::string& placementId,
                                                                            const Json& params) {
    // The rewarded flag is stored as a JSON boolean, not as text.
    return Record("ad_start", Json{{"rewarded", rewarded}, {"network", network}, {"placement_id", placementId}},
                  params);
}
IEngineAnalyticsClient::AnalyticsResult
LocalEngineAnalyticsClient::ItemAcquired(AcquisitionType currency, const std::string& transactionContext, float amount,
                                         const std::string& itemId, const Json& params) {
    // The amount is written unchanged. The direction of the flow lies in the event name alone, as
    // item_spent carries the same four fields.
    return Record("item_acquired",
                  Json{{"currency_type", Currency(currency)},
                       {"transaction_context", transactionContext},
                       {"amount", amount},
                       {"item_id", itemId}},
                  params);
}
IEngineAnalyticsClient::AnalyticsResult LocalEngineAnalyticsClient::ItemSpent(AcquisitionType currency,
                                                                              const std::string& transactionContext,
                                                                              float amount, const std::string& itemId,
                                                                              const Json& params) {
    return Record("item_spent",
                  Json{{"currency_type", Currency(currency)},
                       {"transaction_context", transactionContext},
                       {"amount", amount},
                       {"item_id", itemId}},
                  params);
}
IEngineAnalyticsClient::AnalyticsResult LocalEngineAnalyticsClient::CustomEvent(const std::string& name,
                                                                                const Json& params) {
    // The name goes into the file unmarked, so a custom event called "level_start" looks like the
    // built-in one apart from its fields.
    return Record(name, Json::object(), params);
}

void LocalEngineAnalyticsClient::RequestDataUrl(std::function<void(const std::string&)> onSuccess,
                                                std::function<void(const std::string&)> onFailure) {
    std::weak_ptr<bool> alive = alive_;
    // Both callbacks move into the task, so the answer does not come before this method has
    // returned from posting.
    MainThread::Post([this, alive, onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)] {
        if (auto a = alive.lock(); !a || !*a) return;
        const std::string path = Paths::AppDataFile("personal-data.txt");
        // The page names the event file's path and does not copy the events, so later events need
        // no new page.
        const std::string text = "Analytics data kept on this device, one event per line:\n" + file_.Path() + "\n";
        // One of the two callbacks is chosen by whether the write succeeded; an empty one is
        // skipped, so a caller may leave out either.
        if (Files::WriteAtomic(path, text)) {
            if (onSuccess) onSuccess("file://" + path);
        } else if (onFailure) {
            onFailure("cannot write the personal-data page");
        }
    });
}

} // namespace engine
