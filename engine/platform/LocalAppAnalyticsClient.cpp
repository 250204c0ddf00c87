/*
 * Appends app events to a local file, with one collection flag deciding whether they are written.
 * The dependency check answers from the main-thread queue and stays silent if the client is
 * destroyed first.
 */
#include "engine/platform/LocalAppAnalyticsClient.hpp"

#include "engine/platform/MainThread.hpp"

namespace engine {

LocalAppAnalyticsClient::LocalAppAnalyticsClient() = default;
LocalAppAnalyticsClient::~LocalAppAnalyticsClient() { *alive_ = false; }

void LocalAppAnalyticsClient::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    std::weak_ptr<bool> alive = alive_;
    MainThread::Post([this, alive, done = std::move(done)] {
        if (auto a = alive.lock(); !a || !*a) return;
        // The status is read when the task runs, so a change made after the request still counts.
        if (done) done(dependencyStatus);
    });
}

void LocalAppAnalyticsClient::LogEvent(const std::string& name, const Json& params) {
    if (!collection_) return;
    file_.Append(name, params);
}

void LocalAppAnalyticsClient::SetCurrentScreen(const std::string& screenName, const std::string& screenClass) {
    // The screen is remembered even while collection is off; just the record is skipped.
    screen_ = screenName;
    if (!collection_) return;
    file_.Append("screen_view", Json{{"screen_name", screenName}, {"screen_class", screenClass}});
}

void LocalAppAnalyticsClient::SetAnalyticsCollectionEnabled(bool enabled) { collection_ = enabled; }

} // namespace engine
