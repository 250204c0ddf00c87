/*
 * Gives each analytics result code its enumerator's name as constant text.
 */
#include "engine/platform/IEngineAnalyticsClient.hpp"

namespace engine {

const char* IEngineAnalyticsClient::Name(AnalyticsResult r) {
    // There is no default case, so compiler switch warnings can point out an enumerator without a
    // name. A value outside the list gives "?".
    switch (r) {
        case AnalyticsResult::Ok: return "Ok";
        case AnalyticsResult::NotInitialized: return "NotInitialized";
        case AnalyticsResult::AnalyticsDisabled: return "AnalyticsDisabled";
        case AnalyticsResult::TooManyItems: return "TooManyItems";
        case AnalyticsResult::SizeLimitReached: return "SizeLimitReached";
        case AnalyticsResult::TooManyRequests: return "TooManyRequests";
        case AnalyticsResult::InvalidData: return "InvalidData";
        case AnalyticsResult::UnsupportedPlatform: return "UnsupportedPlatform";
    }
    return "?";
}

} // namespace engine
