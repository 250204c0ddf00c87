/*
 * Maps each analytics enum to fixed display text, so callers can print or record an event without
 * their own tables. The results are string literals: they stay valid for the whole program and
 * must not be freed.
 */
#include "engine/platform/IProgressAnalyticsClient.hpp"

namespace engine {

// The switch has no default, so compilers that check enum coverage can flag a forgotten
// enumerator. A value outside the enum drops to "?" instead of returning null.
const char* IProgressAnalyticsClient::Name(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "?";
}

// Whatever is not Source reads as "Sink", so a third flow would need its own case here.
const char* IProgressAnalyticsClient::Name(ResourceFlow f) { return f == ResourceFlow::Source ? "Source" : "Sink"; }

const char* IProgressAnalyticsClient::Name(AdAction a) {
    switch (a) {
        case AdAction::Clicked: return "Clicked";
        case AdAction::Show: return "Show";
        case AdAction::FailedShow: return "FailedShow";
        case AdAction::RewardReceived: return "RewardReceived";
        case AdAction::Request: return "Request";
        case AdAction::Loaded: return "Loaded";
    }
    return "?";
}

const char* IProgressAnalyticsClient::Name(AdType t) {
    switch (t) {
        case AdType::Video: return "Video";
        case AdType::RewardedVideo: return "RewardedVideo";
        case AdType::Playable: return "Playable";
        case AdType::Interstitial: return "Interstitial";
        case AdType::OfferWall: return "OfferWall";
        case AdType::Banner: return "Banner";
    }
    return "?";
}

} // namespace engine
