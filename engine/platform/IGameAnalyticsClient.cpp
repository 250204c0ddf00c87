/*
 * Turns the enumerators for progression, resource flow and ads into constant text, with one Name
 * overload per enum picked by the argument's type. The switches answer "?" for a value they do not
 * list.
 */
#include "engine/platform/IGameAnalyticsClient.hpp"

namespace engine {

const char* IGameAnalyticsClient::Name(ProgressionStatus s) {
    // Without a default case, compiler switch warnings can point out a status that has no name.
    switch (s) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
    }
    return "?";
}

// Anything but Source reads as "Sink", so a third flow would need its own branch here.
const char* IGameAnalyticsClient::Name(ResourceFlow f) { return f == ResourceFlow::Source ? "Source" : "Sink"; }

const char* IGameAnalyticsClient::Name(AdAction a) {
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

const char* IGameAnalyticsClient::Name(AdType t) {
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
