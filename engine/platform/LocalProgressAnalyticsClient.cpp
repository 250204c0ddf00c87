#include "engine/platform/LocalProgressAnalyticsClient.hpp"

#include "engine/Log.hpp"

#include <cctype>

namespace engine {
namespace {

bool IsHex(const std::string& s, std::size_t len) {
    if (s.size() != len) return false;
    for (unsigned char c : s)
        if (!std::isxdigit(c)) return false;
    return true;
}

} // namespace

void LocalProgressAnalyticsClient::Initialize(const std::string& gameKey, const std::string& secretKey) {
    // The keys are checked for shape only; neither is written anywhere.
    const bool keysOk = IsHex(gameKey, 32) && IsHex(secretKey, 40);
    if (!keysOk) Log::Warning("game analytics: keys not set or malformed; events are recorded locally only");
    initialized_ = true;
    file_.Append("initialize", Json{{"keysValid", keysOk}});
}

void LocalProgressAnalyticsClient::NewDesignEvent(const std::string& eventId, std::optional<double> value) {
    Json p = Json{{"kind", "design"}};
    if (value) p["value"] = *value;
    file_.Append(eventId, p);
}

void LocalProgressAnalyticsClient::NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                                       std::optional<int> score) {
    Json p = Json{{"kind", "progression"}, {"status", Name(status)}, {"progression01", progression01}};
    if (score) p["score"] = *score;
    file_.Append(std::string("progression:") + Name(status), p);
}

void LocalProgressAnalyticsClient::NewResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                                    const std::string& itemType, const std::string& itemId) {
    file_.Append(std::string("resource:") + Name(flow), Json{{"kind", "resource"},
                                                             {"flow", Name(flow)},
                                                             {"currency", currency},
                                                             {"amount", amount},
                                                             {"itemType", itemType},
                                                             {"itemId", itemId}});
}

void LocalProgressAnalyticsClient::NewAdEvent(AdAction action, AdType adType, const std::string& adSdkName,
                                              const std::string& adPlacement) {
    file_.Append(std::string("ad:") + Name(action), Json{{"kind", "ad"},
                                                         {"action", Name(action)},
                                                         {"adType", Name(adType)},
                                                         {"adSdkName", adSdkName},
                                                         {"adPlacement", adPlacement}});
}

} // namespace engine
